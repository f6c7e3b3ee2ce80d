// Window events to engine input: SDL events are pushed into SDL's own queue, as a real mouse,
// finger or keyboard would, and read back through the engine after one frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "WindowFixture.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Share.h"

using namespace engine;
using window_test::WindowTest;

namespace {

// Fixture and tests that feed SDL events into the queue and check what the engine reports after a
// frame. The push helpers only queue an event, so nothing reaches the engine until step() runs;
// tests therefore push, step, then read through in(). All tests on the fixture start from an empty
// scene, so no game object reacts to the input. The last test builds its own window and looks at
// audio instead.
class InputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A failed ASSERT in the base only returns from the base SetUp, so without this check the
    // lines below would go on with an engine that may not have been made.
    if (HasFatalFailure()) return;
    eng->register_scene("Empty", [](Scene&) {});
    eng->load_scene("Empty");
  }
  void step() { eng->step(1.0f / 60); }
  static void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // A motion event has its position in e.motion; the button types use e.button, where anything
    // but a press is marked as released.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // SDL gives touch positions as fractions of the window from its top left, not as pixels.
  static void push_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // Sends only the key going down; no release follows, so tests that push several keys never send
  // a key-up between them.
  static void push_key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }
  const Input& in() { return eng->input(); }
};

TEST_F(InputTest, MousePressDragReleaseInPixelsFromTheBottomLeft) {
  push_mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  step();
  EXPECT_TRUE(in().pointer_pressed());
  EXPECT_EQ(in().pointer_position(), (Vec2{100, 960 - 200}));
  // Two moves in one frame: only the last shows, at y = 960 - 300 = 660.
  push_mouse(SDL_MOUSEMOTION, 120, 250);
  push_mouse(SDL_MOUSEMOTION, 140, 300);
  step();
  EXPECT_TRUE(in().pointer_held());
  EXPECT_FALSE(in().pointer_pressed());
  EXPECT_EQ(in().pointer_position(), (Vec2{140, 660}));
  // The release comes with no motion before it, so its own coordinates must move the pointer: 960
  // - 310 = 650.
  push_mouse(SDL_MOUSEBUTTONUP, 150, 310);
  step();
  EXPECT_TRUE(in().pointer_released());
  EXPECT_EQ(in().pointer_position(), (Vec2{150, 650}));
}

TEST_F(InputTest, FirstFingerSteersAndOthersAreIgnored) {
  push_finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
  step();
  EXPECT_TRUE(in().pointer_pressed());
  // In a 540 by 960 window, 0.25 * 540 = 135 across, and 0.75 * 960 = 720 down, which is 240 from
  // the bottom.
  EXPECT_EQ(in().pointer_position(), (Vec2{135, 240}));
  // A second finger goes down, moves and lifts while finger 7 is still held; neither its position
  // nor its lift may reach the pointer.
  push_finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
  push_finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f);
  push_finger(SDL_FINGERUP, 8, 0.8f, 0.1f);
  push_finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  step();
  EXPECT_TRUE(in().pointer_held());
  EXPECT_FALSE(in().pointer_released());
  EXPECT_EQ(in().pointer_position(), (Vec2{270, 480}));
  push_finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
  step();
  EXPECT_TRUE(in().pointer_released());
  EXPECT_EQ(in().pointer_position(), (Vec2{270, 720}));
}

TEST_F(InputTest, ControllersAreLookedForOnlyOnceTheFirstFrameIsShown) {
  // Device scanning takes milliseconds that the first frame should not wait for.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  // The first step still leaves the subsystem off; the second one starts it.
  step();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  step();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  backend->haptic_device()->pulse(HapticKind::Light);  // no controller here: a quiet no-op
  // Gone with the window, as before.
  TearDown();
  // The fixture was torn down by hand just above, and gtest tears it down again after the body, so
  // TearDown has to bear a second call.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST_F(InputTest, KeysArriveAsUpperCaseAsciiOrKeyCodes) {
  struct Case {
    SDL_Keycode sdl;
    int engine_key;
    bool quits;
  };
  // Escape stays last because it is the one key that asks to quit, and all cases share one engine.
  for (Case c : {Case{SDLK_a, 'A', false}, Case{SDLK_z, 'Z', false}, Case{SDLK_r, 'R', false}, Case{SDLK_F1, key::F1, false},
                 Case{SDLK_ESCAPE, key::Escape, true}}) {
    push_key(c.sdl);
    step();
    EXPECT_TRUE(in().key_down(c.engine_key)) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(eng->quit_requested(), c.quits) << SDL_GetKeyName(c.sdl);
  }
}

TEST_F(InputTest, ArrowsAndCtrlOrShiftWithALetterAreKeysOfTheirOwn) {
  struct Case {
    SDL_Keycode sdl;
    Uint16 mod;
    int engine_key;
  };
  for (Case c : {Case{SDLK_LEFT, KMOD_NONE, key::Left}, Case{SDLK_RIGHT, KMOD_NONE, key::Right},
                 Case{SDLK_UP, KMOD_NONE, key::Up}, Case{SDLK_DOWN, KMOD_NONE, key::Down},
                 Case{SDLK_z, KMOD_LCTRL, key::Ctrl | 'Z'},
                 Case{SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, key::Ctrl | key::Shift | 'Z'}}) {
    // Left and right Ctrl both arrive as key::Ctrl, and modifiers are or-ed into the letter's
    // code, so Ctrl+Shift+Z is a single value.
    push_key(c.sdl, c.mod);
    step();
    EXPECT_TRUE(in().key_down(c.engine_key)) << SDL_GetKeyName(c.sdl) << " mod " << c.mod;
    EXPECT_EQ(in().key_down('Z'), false) << "a held modifier makes another key";
  }
}

TEST_F(InputTest, F1TogglesGuides) {
  EXPECT_FALSE(eng->guides_visible());
  push_key(SDLK_F1);
  step();
  EXPECT_TRUE(eng->guides_visible());
  // A second press with no release between must still toggle back.
  push_key(SDLK_F1);
  step();
  EXPECT_FALSE(eng->guides_visible());
}

TEST_F(InputTest, ClosingTheWindowAsksTheEngineToQuit) {
  step();
  EXPECT_FALSE(eng->quit_requested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  step();
  EXPECT_TRUE(eng->quit_requested());
}

TEST_F(InputTest, ResizedWindowChangesTheScreenAndTheFrame) {
  // The window is reached through the GL context current on this thread.
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 720, 1280);
  step();
  EXPECT_EQ(eng->screen_size(), (Vec2{720, 1280}));
  std::vector<uint8_t> px;
  int fw = 0, fh = 0;
  // The frame read back must have the new size too, not just the reported screen.
  ASSERT_TRUE(backend->read_frame(px, fw, fh));
  EXPECT_EQ(fw, 720);
  EXPECT_EQ(fh, 1280);
}

// A board code copied on the desktop can be pasted anywhere; a shared line has no sheet to go to,
// so the game is told to show it.
TEST_F(InputTest, ACopyGoesToTheClipboardAndAShareIsLeftToTheGame) {
  // Emptied first, so text left from earlier cannot pass for the copy.
  SDL_SetClipboardText("");
  std::vector<ShareOutcome> heard;
  eng->sharing().copy_text("EAEQ6Dc", [&](ShareOutcome o) { heard.push_back(o); });
  eng->sharing().share_text("Taut daily 2027-01-04 - 0:05 - no hints", [&](ShareOutcome o) { heard.push_back(o); });
  // Outcomes are held until the next step and then come in the order asked; the callbacks write to
  // heard by reference, so it must outlive that step.
  EXPECT_TRUE(heard.empty()) << "answered inside the call";
  step();
  EXPECT_EQ(heard, (std::vector<ShareOutcome>{ShareOutcome::Copied, ShareOutcome::Unavailable}));
  char* pasted = SDL_GetClipboardText();
  ASSERT_NE(pasted, nullptr);
  EXPECT_STREQ(pasted, "EAEQ6Dc");
  // The text SDL returns belongs to the caller and is freed with SDL_free.
  SDL_free(pasted);
}

TEST(WindowAudio, DummyDriverGivesADeviceThatTakesPlays) {
  // Must come before the window is created, as the drivers are picked when SDL starts up.
  window_test::use_headless_drivers();
  std::string error;
  auto b = WindowBackend::create({}, &error);
  ASSERT_NE(b, nullptr) << error;
  AudioDevice* dev = b->audio_device();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(b->sounding_voices(), 0u);
  // A minute long, so the driver's thread cannot play it out while the test looks.
  auto clip = std::make_shared<AudioClip>();
  // 44100 * 60 samples; pitch 1.5 shortens the minute to about 40 seconds, still far longer than
  // the test runs.
  clip->samples.assign(44100 * 60, 0.5f);
  dev->play(clip, 1, 1.5f);
  EXPECT_EQ(b->sounding_voices(), 1u) << "the play reached the mixer";
  dev->set_paused(true);
  dev->play(clip, 1, 1);
  EXPECT_EQ(b->sounding_voices(), 1u) << "a play while paused is dropped";
  dev->set_paused(false);
  // Two voices now: the one begun before the pause was kept, and this one joins it.
  dev->play(clip, 1, 1);
  EXPECT_EQ(b->sounding_voices(), 2u);
  ASSERT_NE(b->haptic_device(), nullptr);
  b->haptic_device()->pulse(HapticKind::Medium);  // no controller here: must be a quiet no-op
}

}  // namespace
