// What the engine takes from its back end: the devices sound and pulses go to, and the headless
// back end's answers where a window would have a clock, pixels and a sound card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Share.h"
#include "platform/Engine.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

// Recording devices stand in for a sound card, a vibration motor, a share sheet and a clipboard,
// and are handed to an engine through subclasses of the headless back end. Each test attaches such
// a back end with set_backend, acts through the engine's own audio, haptics or sharing, and then
// reads what the device recorded or what the listener heard. Share and copy answers reach the
// listener only during a later engine step, so those tests step before they check. The last test
// asks the plain headless back end directly.
struct HeardAudio : engine::AudioDevice {
  std::vector<std::string> plays;
  std::vector<bool> pauses;
  std::vector<float> volumes;
  void play(const engine::AudioClipRef& clip, float, float) override { plays.push_back(clip->name); }
  void set_paused(bool paused) override { pauses.push_back(paused); }
  void set_volume(float volume) override { volumes.push_back(volume); }
};

struct FeltHaptics : engine::HapticDevice {
  std::vector<engine::HapticKind> pulses;
  void pulse(engine::HapticKind kind) override { pulses.push_back(kind); }
};

// A headless front end that has devices, as a window or a browser does.
class BackendWithDevices : public engine::HeadlessBackend {
 public:
  engine::AudioDevice* audio_device() override { return &audio; }
  engine::HapticDevice* haptic_device() override { return &haptics; }
  HeardAudio audio;
  FeltHaptics haptics;
};

// Pause and volume are set before a back end is attached, so the engine has to keep them itself
// and pass them on when the device arrives.
TEST(Backend, TheEnginePlaysThroughTheDevicesOfItsBackEndUntilItHasAnother) {
  BackendWithDevices front;
  engine::Engine eng;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "pop";
  eng.audio().set_paused(true);
  eng.audio().set_volume(0.4f);
  eng.set_backend(&front);
  EXPECT_EQ(front.audio.pauses, std::vector<bool>{true}) << "a new device starts in the engine's pause state";
  EXPECT_EQ(front.audio.volumes, std::vector<float>{0.4f}) << "and at its volume";
  eng.audio().set_volume(2);
  EXPECT_EQ(front.audio.volumes.back(), 1) << "a volume past full is full";
  eng.audio().set_volume(0);
  eng.audio().play(clip, 1, 1, 0);
  EXPECT_FALSE(eng.audio().plays().back().audible) << "at volume 0 nothing is heard";
  // Drops whatever the play at volume 0 left on the device, so the check below counts only the
  // play made at full volume and unpaused.
  front.audio.plays.clear();
  eng.audio().set_volume(1);
  eng.audio().set_paused(false);
  eng.audio().play(clip, 1, 1, 0);
  eng.haptics().impact(engine::HapticKind::Soft, 0);
  EXPECT_EQ(front.audio.plays, std::vector<std::string>{"pop"});
  EXPECT_EQ(front.haptics.pulses, std::vector<engine::HapticKind>{engine::HapticKind::Soft});

  engine::HeadlessBackend headless;
  // Swapping the back end moves later plays and pulses away from the first devices; their lists
  // must stay at one entry.
  eng.set_backend(&headless);
  eng.audio().play(clip, 1, 1, 0);
  eng.haptics().impact(engine::HapticKind::Light, 0);
  EXPECT_EQ(front.audio.plays.size(), 1u) << "the old back end's device is let go";
  EXPECT_EQ(front.haptics.pulses.size(), 1u);
  // The three are the play at volume 0, the one heard through the first back end and the one made
  // under the headless back end.
  EXPECT_EQ(eng.audio().plays().size(), 3u) << "every play is recorded, with or without a device";
  EXPECT_EQ(eng.haptics().pulses().size(), 2u);
}

// A share sheet that answers at once, twice, or never, as a browser's might.
struct TalkativeShare : engine::ShareDevice {
  // How many times done is called inside share_text; 0 leaves the request unanswered until the
  // test calls held.
  int answers = 1;
  // A copy of the callback, kept so that a test can answer again after share_text has returned.
  std::function<void(engine::ShareOutcome)> held;
  void share_text(const std::string&, std::function<void(engine::ShareOutcome)> done) override {
    held = done;
    // The first answer differs from any later one, so the listener's record shows which was kept:
    // with answers at 2 the device says Shared, then Failed.
    for (int i = 0; i < answers; ++i) done(i == 0 ? engine::ShareOutcome::Shared : engine::ShareOutcome::Failed);
  }
};
class BackendThatShares : public engine::HeadlessBackend {
 public:
  engine::ShareDevice* share_device() override { return &device; }
  TalkativeShare device;
};

// Covers three ways an answer could go wrong: given inside the call, given twice by the device,
// and given again after the listener has already been told.
TEST(Backend, AShareIsAnsweredOnceAndNeverInsideTheCallThatAskedForIt) {
  engine::Engine eng;
  std::vector<engine::ShareOutcome> heard;
  auto listen = [&heard](engine::ShareOutcome o) { heard.push_back(o); };
  eng.sharing().share_text("x", listen);
  EXPECT_TRUE(heard.empty()) << "answered inside the call";
  eng.step(1.0f / 60);
  EXPECT_EQ(heard, std::vector<engine::ShareOutcome>{engine::ShareOutcome::Unavailable}) << "no back end, no device";

  BackendThatShares front;
  eng.set_backend(&front);
  EXPECT_TRUE(eng.sharing().available());
  heard.clear();
  front.device.answers = 2;
  eng.sharing().share_text("x", listen);
  EXPECT_TRUE(heard.empty());
  // This step delivers Shared, the first of the device's two answers; the Failed that followed it
  // is dropped.
  eng.step(1.0f / 60);
  front.device.held(engine::ShareOutcome::Copied);  // late, after the answer
  eng.step(1.0f / 60);
  EXPECT_EQ(heard, std::vector<engine::ShareOutcome>{engine::ShareOutcome::Shared});
  engine::HeadlessBackend headless;
  eng.set_backend(&headless);
  EXPECT_FALSE(eng.sharing().available());
}

// A copy goes to a device's clipboard; a device with none offers the text to its share sheet, and
// either answer comes once and never inside the call.
TEST(Backend, ACopyGoesToTheClipboardOrElseToTheShareSheet) {
  // Overrides both calls and records them apart, so the test can tell a real copy from text passed
  // to the share sheet.
  struct Clipboard : engine::ShareDevice {
    std::vector<std::string> shared, copied;
    void share_text(const std::string& t, std::function<void(engine::ShareOutcome)> done) override {
      shared.push_back(t);
      done(engine::ShareOutcome::Shared);
    }
    void copy_text(const std::string& t, std::function<void(engine::ShareOutcome)> done) override {
      copied.push_back(t);
      done(engine::ShareOutcome::Copied);
      // A second, contradicting answer: the listener must still hear only Copied.
      done(engine::ShareOutcome::Failed);
    }
  };
  struct Front : engine::HeadlessBackend {
    // Not owned: it points at a device local to the test, and null means this front end has none.
    engine::ShareDevice* device = nullptr;
    engine::ShareDevice* share_device() override { return device; }
  };
  engine::Engine eng;
  std::vector<engine::ShareOutcome> heard;
  auto listen = [&heard](engine::ShareOutcome o) { heard.push_back(o); };
  eng.sharing().copy_text("x", listen);
  eng.step(1.0f / 60);
  EXPECT_EQ(heard, std::vector<engine::ShareOutcome>{engine::ShareOutcome::Unavailable}) << "no back end, no device";

  Clipboard clipboard;
  Front front;
  front.device = &clipboard;
  eng.set_backend(&front);
  heard.clear();
  eng.sharing().copy_text("CODE", listen);
  EXPECT_TRUE(heard.empty()) << "answered inside the call";
  eng.step(1.0f / 60);
  EXPECT_EQ(heard, std::vector<engine::ShareOutcome>{engine::ShareOutcome::Copied});
  EXPECT_EQ(clipboard.copied, std::vector<std::string>{"CODE"});
  EXPECT_TRUE(clipboard.shared.empty());

  // It overrides share_text but not copy_text, so a copy has to arrive as a share, and the
  // listener hears Shared instead of Copied.
  TalkativeShare sheet_only;
  Front other;
  other.device = &sheet_only;
  eng.set_backend(&other);
  heard.clear();
  eng.sharing().copy_text("CODE", listen);
  eng.step(1.0f / 60);
  EXPECT_EQ(heard, std::vector<engine::ShareOutcome>{engine::ShareOutcome::Shared}) << "handed to the share sheet";
  engine::HeadlessBackend headless;
  eng.set_backend(&headless);
}

TEST(Backend, HeadlessHasAFixedStepNoDevicesAndRefusesAScreenshotSayingWhy) {
  engine::HeadlessBackend headless;
  engine::Engine eng;
  // A target of 300 frames per second must not change the headless step, which stays at
  // kFixedFrameTime.
  eng.set_target_frame_rate(300);
  EXPECT_EQ(headless.next_frame_dt(eng), engine::kFixedFrameTime);
  EXPECT_EQ(headless.audio_device(), nullptr);
  EXPECT_EQ(headless.haptic_device(), nullptr);
  // The refusal has to name both the back end and the requested file, so the message alone
  // explains the failure.
  std::string error;
  EXPECT_FALSE(headless.save_screenshot("shot.png", &error));
  EXPECT_NE(error.find("headless"), std::string::npos) << error;
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

}  // namespace
