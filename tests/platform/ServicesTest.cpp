// The outside services as JSON lines, the social SDK's late callback, and the records that sound
// and haptics keep for headless runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Audio.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;
using engine::ProgressionStatus;
using engine_test::EngineTest;

using ServicesTest = EngineTest;

// Pins the exact text of each record line. The whole lines are compared, so field order, spacing
// and the three decimals of the game time are all part of the contract.
TEST_F(ServicesTest, EachEventIsOneJsonLine) {
  auto& sv = engine.services();
  // The wall clock is replaced by a constant, otherwise the "time" field would differ from run to
  // run and whole lines could not be compared.
  sv.set_clock([] { return std::string("2026-01-02T03:04:05Z"); });
  step(30);  // half a second of game time
  sv.analytics_initialize();
  sv.analytics_progression(ProgressionStatus::Start, "Level_3");
  sv.analytics_progression(ProgressionStatus::Complete, "Level_3");
  sv.analytics_progression(ProgressionStatus::Fail, "Level_12");
  sv.publisher_level_started(3);
  sv.publisher_level_completed(3);
  sv.publisher_level_failed(12);
  sv.social_activate_app();
  // Thirty frames at 1/60 s give 0.500. No frame is stepped between the calls, so one head serves
  // all the lines.
  const std::string head = "{\"time\":\"2026-01-02T03:04:05Z\",\"game_time\":0.500,";
  const std::vector<std::string> expected = {
      head + "\"service\":\"analytics\",\"event\":\"initialize\",\"args\":{}}",
      head +
          "\"service\":\"analytics\",\"event\":\"progression\",\"args\":{\"status\":\"start\",\"progression\":\"Level_"
          "3\"}}",
      head +
          "\"service\":\"analytics\",\"event\":\"progression\",\"args\":{\"status\":\"complete\",\"progression\":"
          "\"Level_3\"}}",
      head +
          "\"service\":\"analytics\",\"event\":\"progression\",\"args\":{\"status\":\"fail\",\"progression\":\"Level_"
          "12\"}}",
      head + "\"service\":\"publisher\",\"event\":\"level_started\",\"args\":{\"level\":3}}",
      head + "\"service\":\"publisher\",\"event\":\"level_completed\",\"args\":{\"level\":3}}",
      head + "\"service\":\"publisher\",\"event\":\"level_failed\",\"args\":{\"level\":12}}",
      head + "\"service\":\"social\",\"event\":\"activate_app\",\"args\":{}}",
  };
  EXPECT_EQ(sv.lines(), expected);
  EXPECT_TRUE(sv.analytics_initialized());
  // The count goes by matching text in the lines: the start and complete events of Level_3 match,
  // Level_12 does not, and the publisher lines carry "level":3 instead.
  EXPECT_EQ(sv.count("\"progression\":\"Level_3\""), 2);
}

TEST_F(ServicesTest, NamesAreEscapedSoEveryLineStaysValidJson) {
  auto& sv = engine.services();
  sv.analytics_progression(ProgressionStatus::Start, "Level \"5\"\\\n\t\x01");
  ASSERT_EQ(sv.lines().size(), 1u);
  EXPECT_NE(sv.lines()[0].find("\"progression\":\"Level \\\"5\\\"\\\\\\n\\t\\u0001\""), std::string::npos)
      << sv.lines()[0];
  // A raw newline inside a name would split one record in two for a reader that goes line by line.
  EXPECT_EQ(sv.lines()[0].find('\n'), std::string::npos);
}

TEST_F(ServicesTest, TheRecordFileHoldsTheSameLines) {
  // mkdtemp fills in the six X characters in place, so the path must sit in a writable string that
  // already ends with them.
  std::string dir = (fs::temp_directory_path() / "taut-services-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  std::string file = dir + "/record.jsonl";
  auto& sv = engine.services();
  sv.set_record_file(file);
  sv.publisher_level_started(1);
  sv.analytics_progression(ProgressionStatus::Start, "Level_1");
  // The file is read while it is still the service's record file, so each line has to have reached
  // it by the time the call that made it returned.
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, sv.lines());
  fs::remove_all(dir);
}

TEST(Services, TheSocialCallbackComesAtALaterProcessingEitherWay) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "working");
    engine::Engine fresh;  // a clean SDK state per case
    fresh.register_scene("T", [](engine::Scene& s) { s.create_object("Empty"); });
    fresh.load_scene("T");
    auto& sv = fresh.services();
    sv.set_social_init_fails(fails);
    int calls = 0;
    bool initialised_in_callback = false;
    sv.social_initialize([&] {
      ++calls;
      // The state is sampled inside the callback because it must already be settled there: true
      // after a working start, false after a failing one, which still calls back.
      initialised_in_callback = sv.social_is_initialized();
    });
    EXPECT_EQ(calls, 0) << "the callback ran inside the initialisation";
    EXPECT_FALSE(sv.social_is_initialized());
    fresh.step(engine_test::kDt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(initialised_in_callback, !fails);
    EXPECT_EQ(sv.social_is_initialized(), !fails);
    // A second frame shows that the callback is dropped after its one run.
    fresh.step(engine_test::kDt);
    EXPECT_EQ(calls, 1);
    // The closing quote is part of the pattern, so "initialized" and "initialize_failed" are not
    // counted here.
    EXPECT_EQ(sv.count("\"event\":\"initialize\""), 1);
    EXPECT_EQ(sv.count(fails ? "\"event\":\"initialize_failed\"" : "\"event\":\"initialized\""), 1);
  }
}

// ------------------------------------------------------------------ sound and haptics

engine::AudioClipRef clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(441, 0.0f);
  return c;
}

TEST_F(ServicesTest, PlaysAreRecordedAndMarkedInaudibleWhilePaused) {
  engine::AudioSource* src = nullptr;
  load([&](engine::Scene& s) { src = &s.create_object("Speaker").add_component<engine::AudioSource>(); });
  step(6);
  src->volume = 0.5f;
  src->pitch = 1.25f;
  src->play_one_shot(clip("pop"));
  engine.audio().set_paused(true);
  // A play during the pause is still recorded, only marked inaudible, and lifting the pause later
  // does not change that entry.
  src->play_one_shot(clip("win"));
  src->play_one_shot(nullptr);  // nothing to play, nothing recorded
  engine.audio().set_paused(false);
  step();
  src->play_one_shot(clip("pop"));
  const auto& plays = engine.audio().plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "pop");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays[0].pitch, 1.25f);
  EXPECT_NEAR(plays[0].time, 0.1, 1e-6);
  EXPECT_TRUE(plays[0].audible);
  EXPECT_EQ(plays[1].clip, "win");
  EXPECT_FALSE(plays[1].audible);
  EXPECT_TRUE(plays[2].audible);
  // Six frames before the first play and one more after the pause make seven, each 1/60 s.
  EXPECT_NEAR(plays[2].time, 7.0 / 60, 1e-6);
}

// Six events are raised: one before the faults, two under each fault and one after. Memory keeps
// all six, while the file ends with only the first and the last.
TEST_F(ServicesTest, AFullDiskCostsWholeLinesOnlyAndIsSaidOnce) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // file.
  std::string file = (fs::temp_directory_path() / ("taut-services-full-" + std::to_string(::getpid()) + ".jsonl")).string();
  fs::remove(file);
  auto& sv = engine.services();
  sv.set_record_file(file);
  engine::LogCapture log;
  sv.publisher_level_started(1);
  // Each fault lasts for one turn of the loop. No write succeeds between the two, so they count as
  // a single outage and the message comes once, not four times.
  for (auto fault : {engine::WriteFault::CutShort, engine::WriteFault::Full}) {
    engine::ScopedWriteFault f(fault);
    sv.publisher_level_started(2);
    sv.publisher_level_started(3);
  }
  EXPECT_EQ(log.count("the record is kept in memory only"), 1);
  EXPECT_TRUE(log.contains("No space left on device"));
  sv.publisher_level_completed(1);
  EXPECT_EQ(log.count("writing " + file + " again"), 1);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Exactly two lines also means that nothing of the write that was cut short stays behind, as a
  // fragment would garble the line after it or add one.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], sv.lines().front());
  EXPECT_EQ(lines[1], sv.lines().back());
  EXPECT_EQ(sv.line_count(), 6u);
  fs::remove(file);
}

// The totals are counted apart from the stored entries, so they stay exact after old entries have
// been dropped.
TEST(Records, AWholeRunKeepsItsCountsButOnlyTheLatestEntries) {
  engine::Haptics h;
  engine::AudioSystem audio;
  auto pop = std::make_shared<engine::AudioClip>();
  pop->name = "pop";
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    h.impact(engine::HapticKind::Light, i);
    // Paused for every fourth play, starting with the first: 25000 of the 100000 are inaudible,
    // which leaves 75000 audible.
    audio.set_paused(i % 4 == 0);
    audio.play(pop, 1, 1, i);
  }
  EXPECT_EQ(h.pulse_count(), std::uint64_t(n));
  EXPECT_EQ(audio.play_count(), std::uint64_t(n));
  EXPECT_EQ(audio.audible_count(), std::uint64_t(n - n / 4));
  // The size is held to a range, not a fixed number, so the record may grow to twice kKeep before
  // it is cut back.
  for (std::size_t size : {h.pulses().size(), audio.plays().size()}) {
    EXPECT_GE(size, engine::RecentRecord<int>::kKeep);
    EXPECT_LE(size, 2 * engine::RecentRecord<int>::kKeep);
  }
  EXPECT_DOUBLE_EQ(h.pulses().back().time, n - 1);
  EXPECT_DOUBLE_EQ(audio.plays().back().time, n - 1);
  // The entry before the newest is checked too, so the kept tail is in order and has no gap at its
  // end.
  EXPECT_DOUBLE_EQ(audio.plays()[audio.plays().size() - 2].time, n - 2);
}

// A pulse made while switched off is dropped, not held back: the one at 0.2 does not turn up after
// switching on again.
TEST(Haptics, PulsesAreIgnoredWhileSwitchedOff) {
  engine::Haptics h;
  h.impact(engine::HapticKind::Light, 0.1);
  h.set_active(false);
  h.impact(engine::HapticKind::Medium, 0.2);
  h.set_active(true);
  h.impact(engine::HapticKind::Soft, 0.3);
  ASSERT_EQ(h.pulses().size(), 2u);
  EXPECT_EQ(h.pulses()[0].kind, engine::HapticKind::Light);
  EXPECT_EQ(h.pulses()[1].kind, engine::HapticKind::Soft);
  EXPECT_DOUBLE_EQ(h.pulses()[1].time, 0.3);
}

}  // namespace
