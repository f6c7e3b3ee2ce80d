// Pointer and key input frame by frame, and input scripts: what they accept, how they reject a
// bad line, and what a script does to the engine when it is played.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::ScriptEvent;
using engine::Vec2;
using engine_test::EngineTest;

// The engine knows no board: these scripts call a plane of their own so, lying at y = 0.
constexpr engine::ScriptPlane kBoard{"board", 0};

// "P" pressed, "H" held, "R" released, then the pointer, then the keys down.
std::string state(const Input& in) {
  // The layout is fixed because other tests index into it: the flags sit at characters 0, 1 and 2,
  // a space at 3, and x begins at 4. frames_where() and the drag test read those positions
  // directly, so a new field belongs at the end.
  std::string s;
  s += in.pointer_pressed() ? "P" : "-";
  s += in.pointer_held() ? "H" : "-";
  s += in.pointer_released() ? "R" : "-";
  // The casts drop the fraction, so a pointer at 9.99 reads as 9. Exact comparisons of these
  // strings hold only where positions come out at or just above whole pixels.
  s += " " + std::to_string(static_cast<int>(in.pointer_position().x)) + "," +
       std::to_string(static_cast<int>(in.pointer_position().y));
  // Keys are listed in this fixed order, not the order they were queued, and a key missing from
  // the list never shows up in the string.
  for (int k : {int('A'), int('B'), engine::key::Escape, engine::key::Right, engine::key::Down})
    if (in.key_down(k)) s += " key" + std::to_string(k);
  if (in.wheel() != 0) s += " wheel" + std::to_string(static_cast<int>(in.wheel()));
  return s;
}

// Events are queued in one go and begin_frame() hands them out. A frame stops taking events where
// one more would hide something from the game: a second button change, a move after a button
// change, or a repeat of a key already down. What is left waits for the next frame in its queued
// order.
TEST(Input, EachFrameTakesAtMostOneButtonChange) {
  struct Case {
    const char* what;
    std::function<void(Input&)> queue;  // everything is queued before the first frame
    // One expected state() string per call of begin_frame(), so the length of the list also sets
    // how many frames are run.
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"press and release together",
       [](Input& in) {
         // Taken in one frame, the two would cancel out and a quick tap would be lost. Split, the
         // first frame shows the press at 1,2 and the second the release at 3,4.
         in.queue_press({1, 2});
         in.queue_release({3, 4});
       },
       {"PH- 1,2", "--R 3,4", "--- 3,4"}},
      {"moves after a press wait for the next frame",
       [](Input& in) {
         // The press has to be seen at 1,1, where it happened, so both moves are held back. The
         // second frame runs through 5,5 to 7,8 and takes the release too, which has no point of
         // its own and so happens at 7,8.
         in.queue_press({1, 1});
         in.queue_move({5, 5});
         in.queue_move({7, 8});
         in.queue_release();
       },
       {"PH- 1,1", "--R 7,8", "--- 7,8"}},
      {"moves before a press ride along, moves after a release wait",
       [](Input& in) {
         // The move to 3,3 leaves no trace, since the press in the same frame sets the pointer to
         // 1,1. Likewise 4,4 gives way to the release at 6,6, while 9,9 comes after that release
         // and needs a third frame.
         in.queue_move({3, 3});
         in.queue_press({1, 1});
         in.queue_move({4, 4});
         in.queue_release({6, 6});
         in.queue_move({9, 9});
       },
       {"PH- 1,1", "--R 6,6", "--- 9,9"}},
      {"a release with nothing held is ignored",
       [](Input& in) {
         // The ignored release does not use up the frame's button change: the move behind it still
         // lands in the first frame, which ends at 2,2.
         in.queue_release({9, 9});
         in.queue_move({2, 2});
       },
       {"--- 2,2", "--- 2,2"}},
      {"a second press while held is no change",
       [](Input& in) {
         // The second press still moves the pointer, which is why the release, given no point, is
         // reported at 2,2 and not at 1,1.
         in.queue_press({1, 1});
         in.queue_press({2, 2});
         in.queue_release();
       },
       {"PH- 1,1", "--R 2,2", "--- 2,2"}},
      {"press, release, press",
       [](Input& in) {
         // Three button changes need three frames. The fourth row shows that the pressed flag
         // lasts one frame while held stays on.
         in.queue_press({1, 1});
         in.queue_release();
         in.queue_press({4, 4});
       },
       {"PH- 1,1", "--R 1,1", "PH- 4,4", "-H- 4,4"}},
      {"keys are down for their own frame only",
       [](Input& in) {
         // Unlike a move, a key queued after the press still joins the press's frame, so A and
         // Escape are down together. B is queued behind the release and therefore comes with it in
         // the second frame.
         in.queue_key('A');
         in.queue_press({1, 1});
         in.queue_key(engine::key::Escape);
         in.queue_release();
         in.queue_key('B');
       },
       {"PH- 1,1 key65 key27", "--R 1,1 key66", "--- 1,1"}},
      {"a key pressed twice before a frame is down in two frames, in order",
       [](Input& in) {
         // The second Down ends the first frame, as one frame can show a key down only once. A
         // then waits behind it although A itself is no repeat, which keeps the typing order
         // across frames.
         in.queue_key(engine::key::Down);
         in.queue_key(engine::key::Right);
         in.queue_key(engine::key::Down);
         in.queue_key('A');
       },
       {"--- 0,0 key4113 key4115", "--- 0,0 key65 key4115", "--- 0,0"}},
      {"wheel notches add up within their frame",
       [](Input& in) {
         // 1 and 2 add up to 3 in the press's frame. The release opens a new frame whose sum
         // starts from zero, so the later notch reads -1 and not 2.
         in.queue_wheel(1);
         in.queue_wheel(2);
         in.queue_press({1, 1});
         in.queue_release();
         in.queue_wheel(-1);
       },
       {"PH- 1,1 wheel3", "--R 1,1 wheel-1", "--- 1,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    c.queue(in);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      in.begin_frame();
      got.push_back(state(in));
    }
    EXPECT_EQ(got, c.frames);
    // Idle is about the queue and not about the button: the press, release, press case ends with
    // the button still held and must be idle as well.
    EXPECT_TRUE(in.idle());
  }
}

TEST(InputScript, AcceptsEveryCommand) {
  const char* text =
      "# a comment line\n"
      "\n"
      "0.5 click PlayButton   # trailing comment\n"
      "2.0 press 270 480\n"
      "2.1 move board 1 -1\n"
      "2.2 release\n"
      "2.3 release 5 6\n"
      "3.0 key a\n"
      "3.5 key Escape\n"
      "1.0 press board 0.5 -0.5\n"
      "4.0 quit\n";
  auto script = InputScript::parse(text, "s.txt", kBoard);
  ASSERT_TRUE(script.ok()) << script.error;
  const auto& ev = script.value->events();
  // Eleven lines give nine events, since the comment line and the blank line make none.
  ASSERT_EQ(ev.size(), 9u);
  // Kept in time order, whatever the order of the lines.
  const ScriptEvent::Kind kinds[] = {ScriptEvent::Click, ScriptEvent::Press,   ScriptEvent::Press,
                                     ScriptEvent::Move,  ScriptEvent::Release, ScriptEvent::Release,
                                     ScriptEvent::Key,   ScriptEvent::Key,     ScriptEvent::Quit};
  const double times[] = {0.5, 1.0, 2.0, 2.1, 2.2, 2.3, 3.0, 3.5, 4.0};
  const int lines[] = {3, 10, 4, 5, 6, 7, 8, 9, 11};
  for (std::size_t i = 0; i < ev.size(); ++i) {
    EXPECT_EQ(ev[i].kind, kinds[i]) << i;
    EXPECT_NEAR(ev[i].time, times[i], 1e-6) << i;
    EXPECT_EQ(ev[i].line, lines[i]) << i;
  }
  EXPECT_EQ(ev[0].name, "PlayButton");
  EXPECT_TRUE(ev[1].point && ev[1].point->on_plane);
  // Parsing keeps a point as written, here in the plane's own units. Turning it into a screen
  // position needs a camera, so that happens only when the script is played.
  EXPECT_EQ(ev[1].point->value, Vec2(0.5f, -0.5f));
  EXPECT_TRUE(ev[2].point && !ev[2].point->on_plane);
  EXPECT_EQ(ev[2].point->value, Vec2(270, 480));
  // A bare release has no point at all, which is different from a release at 0,0: it lets go
  // wherever the pointer then is.
  EXPECT_FALSE(ev[4].point);
  EXPECT_EQ(ev[5].point->value, Vec2(5, 6));
  EXPECT_EQ(ev[6].key, 'A');
  EXPECT_EQ(ev[7].key, engine::key::Escape);
}

// Ctrl and Shift are bits combined with the key code, and a letter's code is its capital whichever
// case is written. Only a written Shift+ sets the Shift bit, so both "z" and "Z" stand for the
// plain key.
TEST(InputScript, ArrowsAndLettersWithCtrlOrShift) {
  struct Case {
    const char* name;
    int key;
  } cases[] = {{"Left", engine::key::Left},   {"Right", engine::key::Right},
               {"Up", engine::key::Up},       {"Down", engine::key::Down},
               {"Ctrl+z", engine::key::Ctrl | 'Z'},
               {"Ctrl+Shift+Z", engine::key::Ctrl | engine::key::Shift | 'Z'},
               {"Shift+h", engine::key::Shift | 'H'}, {"z", 'Z'}};
  for (const Case& c : cases) {
    auto script = InputScript::parse(std::string("1 key ") + c.name + "\n", "s.txt", kBoard);
    ASSERT_TRUE(script.ok()) << c.name << ": " << script.error;
    EXPECT_EQ(script.value->events().at(0).key, c.key) << c.name;
  }
}

TEST(InputScript, ADragIsOneEventWhateverItsLength) {
  // A drag of almost a year, the longest a script may run, and a short one before it.
  auto script =
      InputScript::parse("1.0 drag board 0.1 -0.1 2.9 -2.9 30000000\n0.5 drag 0 0 10 10\n", "s.txt", kBoard);
  ASSERT_TRUE(script.ok()) << script.error;
  const auto& ev = script.value->events();
  // One event per drag keeps the list small. Laid out in advance at 60 moves a second, the long
  // drag would take 1.8 billion entries.
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Drag);
  EXPECT_NEAR(ev[0].seconds, 0.3, 1e-9);  // the default
  EXPECT_FALSE(ev[0].point->on_plane);
  EXPECT_EQ(ev[1].kind, ScriptEvent::Drag);
  EXPECT_TRUE(ev[1].point->on_plane && ev[1].to.on_plane);
  EXPECT_EQ(ev[1].to.value, Vec2(2.9f, -2.9f));
  EXPECT_NEAR(ev[1].seconds, 30000000, 1e-6);
  // The run lasts until the long drag's release, two frames after its end.
  EXPECT_NEAR(script.value->end_time(), 1.0 + 30000000 + 2.0 / 60, 1e-6);
}

TEST(InputScript, ABadLineIsNamedByFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Several rows sit on a boundary. 1e30 is a valid number and fails on the length limit, while
  // 1e400 does not fit a double and fails as a number. The drag from 5 lasting 99999999 ends at
  // 100000004, just past the limit, though the message rounds both to 1e+08. The last row shows
  // comments and blank lines counting towards the line number.
  const Case cases[] = {
      {"0.5 jump", "s.txt:1: unknown command \"jump\""},
      {"abc press 1 2", "s.txt:1: expected a time in seconds, got \"abc\""},
      {"1.5x press 1 2", "s.txt:1: expected a time in seconds, got \"1.5x\""},
      {"-1 press 1 2", "s.txt:1: expected a time in seconds, got \"-1\""},
      {"nan press 1 2", "s.txt:1: expected a time in seconds, got \"nan\""},
      {"inf press 1 2", "s.txt:1: expected a time in seconds, got \"inf\""},
      {"1.0", "s.txt:1: missing command after the time"},
      {"1.0   # only a comment after the time", "s.txt:1: missing command after the time"},
      {"1 press 10", "s.txt:1: expected X Y or board X Z"},
      {"1 press board 1", "s.txt:1: expected X Y or board X Z"},
      {"1 move x y", "s.txt:1: expected X Y or board X Z"},
      {"1 release 5", "s.txt:1: expected nothing, X Y or board X Z"},
      {"1 release left", "s.txt:1: expected nothing, X Y or board X Z"},
      {"1 drag 0 0 1", "s.txt:1: expected two points: drag board X1 Z1 X2 Z2 [SECONDS]"},
      {"1 drag 0 0 board 1 1", "s.txt:1: a drag's points are both board points or both pixels"},
      {"1 press nan 5", "s.txt:1: expected X Y or board X Z"},
      {"1 drag 0 0 1 1 -2", "s.txt:1: negative drag duration"},
      {"1 drag 0 0 1 1 fast", "s.txt:1: bad drag duration \"fast\""},
      {"1 drag 0 0 1 1 0.4s", "s.txt:1: bad drag duration \"0.4s\""},
      {"1 drag 0 0 1 1 0.4 extra", "s.txt:1: unexpected \"extra\" at the end of the line"},
      {"1 click", "s.txt:1: click needs a button name"},
      {"1 key", "s.txt:1: key needs a key name"},
      {"1 key Tab", "s.txt:1: unknown key \"Tab\" (a letter, a digit, Space, Return, Escape, F1, F2, Left, Right, Up or Down; Ctrl+ and Shift+ go with a letter)"},
      {"1 key ?", "s.txt:1: unknown key \"?\" (a letter, a digit, Space, Return, Escape, F1, F2, Left, Right, Up or Down; Ctrl+ and Shift+ go with a letter)"},
      {"1 key Ctrl+Left", "s.txt:1: unknown key \"Ctrl+Left\" (Ctrl+ and Shift+ go with a letter)"},
      {"1e30 press 1 2", "s.txt:1: the time 1e+30 s is past the longest a script may run (1e+08 s)"},
      {"1e400 press 1 2", "s.txt:1: expected a time in seconds, got \"1e400\""},
      {"5 drag 0 0 1 1 99999999", "s.txt:1: the drag's end at 1e+08 s is past the longest a script may run (1e+08 s)"},
      {"1 drag 0 0 1 1 inf", "s.txt:1: bad drag duration \"inf\""},
      // Bytes that would drive the terminal are shown, not sent.
      {"1 jump\x1b[2J\x07", "s.txt:1: unknown command \"jump\\x1b[2J\\x07\""},
      {"\xff\xfe press", "s.txt:1: expected a time in seconds, got \"\\xff\\xfe\""},
      {"1 quit now", "s.txt:1: unexpected \"now\" at the end of the line"},
      {"1 press 1 2 3", "s.txt:1: unexpected \"3\" at the end of the line"},
      {"1 click Play Now", "s.txt:1: unexpected \"Now\" at the end of the line"},
      {"# header\n\n0 press 1 2\n0.5 release\n0.6 jump", "s.txt:5: unknown command \"jump\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto script = InputScript::parse(c.text, "s.txt", kBoard);
    EXPECT_FALSE(script.ok());
    // The whole message is compared, so changing its wording in the parser means changing it here
    // too.
    EXPECT_EQ(script.error, c.error);
  }
}

// A plane's points are the game's word: without one, "board" is no point and the messages
// offer pixels alone.
TEST(InputScript, WithoutAPlaneAScriptHasPixelsOnly) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 press board 1 1", "s.txt:1: expected X Y"},
      {"1 release board 1 1", "s.txt:1: expected nothing, X Y"},
      {"1 drag 0 0 1", "s.txt:1: expected two points: drag X1 Y1 X2 Y2 [SECONDS]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Leaving out the plane argument is what takes the "board" word away.
    auto script = InputScript::parse(c.text, "s.txt");
    EXPECT_FALSE(script.ok());
    EXPECT_EQ(script.error, c.error);
  }
  auto pixels = InputScript::parse("1 press 10 20\n", "s.txt");
  ASSERT_TRUE(pixels.ok()) << pixels.error;
  EXPECT_FALSE(pixels.value->events()[0].point->on_plane);
}

// What a path refers to has to be settled before its contents are read: /dev/zero never comes to
// an end, so reading it until it did would not return.
TEST(InputScript, OnlyAFileOfReasonableSizeIsRead) {
  struct Case {
    std::string path, error;
  };
  const std::string dir = ::testing::TempDir();
  const Case cases[] = {
      {"/nonexistent/taut/input.txt", "/nonexistent/taut/input.txt: cannot open the input script"},
      {"/dev/zero", "/dev/zero is a device, not a file (an input script is a text file)"},
      {"/", "/ is a folder, not a file (an input script is a text file)"},
  };
  for (const Case& c : cases) {
    const auto loaded = InputScript::load(c.path, kBoard);
    EXPECT_FALSE(loaded.ok()) << c.path;
    EXPECT_EQ(loaded.error, c.error);
  }
}

// ------------------------------------------------------------------ playing a script

class Pressable : public engine::Component {
 public:
  int presses = 0;
  void on_press() override { ++presses; }
};

// Plays a script against a real engine and records what the input looked like in each frame, so
// that tests can search the record afterwards.
class ScriptPlayTest : public EngineTest {
 public:
  struct Frame {
    double time;
    std::string state;
  };
  // Successive calls of play() append here. A test that plays twice and wants indexes from the
  // second run alone has to clear it in between.
  std::vector<Frame> frames;

  // Plays the script to its end (and a few frames more), keeping each frame's input.
  void play(const std::string& text, int extra_frames = 5) {
    auto script = InputScript::parse(text, "play.txt", kBoard);
    // A failed assertion here leaves play() only. The calling test carries on, with no frames
    // added.
    ASSERT_TRUE(script.ok()) << script.error;
    int after_end = 0;
    // The guard stops a script that never finishes after 2000 frames, about 33 seconds of engine
    // time.
    for (int guard = 0; guard < 2000 && after_end < extra_frames; ++guard) {
      // Feeding comes before the step so that what the script queues is taken in that same frame.
      // After the step it would show up one frame late.
      script.value->feed(engine);
      engine.step(engine_test::kDt);
      frames.push_back({engine.time(), state(engine.input())});
      // The run goes on after the script is finished so that the effects of its last events are
      // recorded too.
      if (script.value->finished()) ++after_end;
    }
  }
  // Returns indexes into frames, not times. The position must match the flag: 0 for P, 1 for H, 2
  // for R.
  std::vector<std::size_t> frames_where(char flag, std::size_t pos) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i].state[pos] == flag) out.push_back(i);
    return out;
  }
};

TEST_F(ScriptPlayTest, ScriptEventsReachTheEngineNearTheirTimes) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  play("0.1 press 10 20\n0.3 move 30 40\n0.5 release\n0.6 key a\n0.8 quit\n");
  auto pressed = frames_where('P', 0), released = frames_where('R', 2);
  ASSERT_EQ(pressed.size(), 1u);
  ASSERT_EQ(released.size(), 1u);
  // Screen points count from the top in a script and from the bottom in the engine.
  EXPECT_EQ(frames[pressed[0]].state, "PH- 10,940");
  // An event can only take effect on a frame boundary, so it may be up to one frame of 1/60 second
  // away from its written time.
  EXPECT_NEAR(frames[pressed[0]].time, 0.1, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(frames[released[0]].time, 0.5, 1.0 / 60 + 1e-6);
  // The release names no point, so it happens where the move left the pointer: 40 from the top of
  // a 960 high screen is 920 from the bottom.
  EXPECT_EQ(frames[released[0]].state, "--R 30,920");
  for (std::size_t i = pressed[0]; i < released[0]; ++i) EXPECT_EQ(frames[i].state[1], 'H') << i;
  int key_frames = 0;
  for (auto& f : frames)
    if (f.state.find("key65") != std::string::npos) {
      ++key_frames;
      EXPECT_NEAR(f.time, 0.6, 1.0 / 60 + 1e-6);
    }
  EXPECT_EQ(key_frames, 1);
  EXPECT_TRUE(engine.quit_requested());
}

TEST_F(ScriptPlayTest, ADragHoldsTheButtonAllTheWayAndEndsOnItsPoint) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  play("0.1 drag 0 0 120 60 0.2\n");
  auto pressed = frames_where('P', 0), released = frames_where('R', 2);
  ASSERT_EQ(pressed.size(), 1u);
  ASSERT_EQ(released.size(), 1u);
  ASSERT_LT(pressed[0], released[0]);
  // Starts below the drag's first x of 0, so the first comparison holds.
  float last_x = -1;
  for (std::size_t i = pressed[0]; i < released[0]; ++i) {
    EXPECT_EQ(frames[i].state[1], 'H') << i;
    // Skips the three flags and the space; stof then stops at the comma, which leaves x alone.
    float x = std::stof(frames[i].state.substr(4));
    EXPECT_GE(x, last_x) << "the pointer went back at frame " << i;
    last_x = x;
  }
  // The end point is reached while the button is still held.
  EXPECT_EQ(frames[released[0] - 1].state, "-H- 120,900");
  // One move per frame: every held frame but the last moved the pointer on.
  EXPECT_GE(released[0] - pressed[0], 13u);
}

TEST_F(ScriptPlayTest, ADragMovesTheSameDistanceEveryFrame) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  play("0.1 drag 0 0 120 0 0.2\n");
  auto pressed = frames_where('P', 0), released = frames_where('R', 2);
  ASSERT_EQ(pressed.size(), 1u);
  ASSERT_EQ(released.size(), 1u);
  // Press at the start, twelve moves of ten pixels, one more frame on the end point, release.
  EXPECT_EQ(frames[pressed[0]].state, "PH- 0,960");
  // The move is 120 pixels in 0.2 seconds, or 12 frames, hence 10 a frame. As state() cuts
  // fractions, a position even slightly short of its multiple of ten would fail here.
  for (std::size_t k = 1; k <= 12; ++k) EXPECT_EQ(frames[pressed[0] + k].state, "-H- " + std::to_string(10 * k) + ",960");
  EXPECT_EQ(frames[pressed[0] + 13].state, "-H- 120,960");
  EXPECT_EQ(released[0], pressed[0] + 14);
}

TEST_F(ScriptPlayTest, AVeryLongDragIsMadeFrameByFrame) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  // 1800000000 pixels over 30000000 seconds is 60 a second, or one pixel a frame. The frames are
  // stepped by hand because play() would run on to its guard.
  auto script = InputScript::parse("0 drag 0 0 1800000000 0 30000000\n", "s.txt", kBoard);
  ASSERT_TRUE(script.ok()) << script.error;
  // 61 frames are the press at the start and then sixty moves.
  for (int i = 0; i < 61; ++i) {
    script.value->feed(engine);
    engine.step(engine_test::kDt);
  }
  // A second in, the pointer is one second's share of the way: 60 pixels a second.
  EXPECT_EQ(state(engine.input()), "-H- 60,960");
  EXPECT_FALSE(script.value->finished());
}

TEST_F(ScriptPlayTest, ScriptKeysDoWhatWindowKeysDo) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  EXPECT_FALSE(engine.guides_visible());
  // Each F1 flips the guides: on, off, on. An odd number of presses is needed for the end state to
  // differ from the start.
  play("0.1 key F1\n0.2 key F1\n0.3 key F1\n");
  EXPECT_TRUE(engine.guides_visible());
  EXPECT_FALSE(engine.quit_requested());
  frames.clear();
  play("0.6 key Escape\n");
  EXPECT_TRUE(engine.quit_requested());
}

TEST_F(ScriptPlayTest, BoardPointsGoThroughTheMainCameraAndPressWhatIsThere) {
  Pressable *cell = nullptr, *other = nullptr;
  load([&](engine::Scene& s) {
    auto& cam = s.create_object("Camera");
    cam.tag = engine::kMainCameraTag;
    cam.transform().set_position({0, 10, 0});
    cam.transform().set_euler({90, 0, 0});  // looking straight down
    cam.add_component<engine::Camera>().orthographic_size = 5;
    auto& a = s.create_object("Cell");
    a.transform().set_position({1, 0, -1});
    a.add_component<engine::Collider>();
    cell = &a.add_component<Pressable>();
    auto& b = s.create_object("Other");
    b.transform().set_position({-2, 0, 2});
    b.add_component<engine::Collider>();
    other = &b.add_component<Pressable>();
  });
  engine::ScriptPoint centre{true, {0, 0}};
  // The last argument is the height of the plane, the same 0 that kBoard has. The camera looks
  // straight down at the origin, so the point lands mid-screen on 540 by 960.
  auto at = engine::resolve_point(engine, centre, 0);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 270, 1e-3);
  EXPECT_NEAR(at->y, 480, 1e-3);
  // The first press hits the cell's centre, the second is 0.4 off it in both directions and still
  // counts, and the third meets neither object. Each is released before the next, since a press
  // while held would be no change.
  play("0.1 press board 1 -1\n0.2 release\n0.3 press board 1.4 -0.6\n0.4 release\n0.5 press board 3 3\n0.6 release\n");
  EXPECT_EQ(cell->presses, 2);
  EXPECT_EQ(other->presses, 0);
}

TEST_F(ScriptPlayTest, BoardPointsWithoutACameraAreSkippedWithALogLine) {
  load([](engine::Scene& s) { s.create_object("Empty"); });
  // Has to exist before the script is played, as the line it looks for is logged during play.
  engine::LogCapture log;
  play("0.1 press board 1 1\n0.2 release\n");
  // Only the press is dropped. The script runs on, and its release finds nothing held and is
  // ignored.
  EXPECT_TRUE(frames_where('P', 0).empty());
  EXPECT_TRUE(log.contains("no main camera"));
}

TEST_F(ScriptPlayTest, AClickGoesToTheActiveButtonOfThatName) {
  int clicks = 0;
  engine::GameObject* play_button = nullptr;
  load([&](engine::Scene& s) {
    play_button = &s.create_object("PlayButton");
    play_button->add_component<engine::Button>().on_click.add([&] { ++clicks; });
  });
  engine::LogCapture log;
  play("0.1 click PlayButton\n0.2 click Missing\n");
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.contains("no active button named \"Missing\""));
  // The same name now belongs to an inactive button, so the second run must leave the count at 1.
  play_button->set_active(false);
  frames.clear();
  play("0.1 click PlayButton\n");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
