// The board code on the win card: on every kind of board the code its card shows is the code of the
// board just won (it decodes to that board, whose own oracle is its file, its recipe or the code
// it came from), set in lines a phone's width can show, written to the log and read out; the card
// keeps the win card's controls from touches while it is open, and Copy hands the code to the
// platform's clipboard where there is one.
#include <algorithm>
#include <functional>
#include <map>

#include "GameFixture.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "platform/Accessibility.h"
#include "platform/Share.h"
#include "puzzle/BoardCode.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Solver.h"
#include "puzzle/tool/Pack.h"
#include "scenes/BoardCodeCard.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

TEST(BoardCodeLines, AreAsFewAsFitAndEvenButTheLastAndHoldTheWholeCode) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {
      {1, {1}},   {18, {18}},         {19, {10, 9}},     {36, {18, 18}},
      {37, {13, 13, 11}}, {52, {18, 18, 16}}, {54, {18, 18, 18}},
  };
  for (const Case& c : cases) {
    std::string code;
    for (std::size_t i = 0; i < c.length; ++i) code += "AbZ09-_x"[i % 8];
    const std::vector<std::string> lines = lines_of(scenes::board_code_lines(code, 18));
    std::vector<std::size_t> lengths;
    std::string joined;
    for (const std::string& l : lines) {
      lengths.push_back(l.size());
      joined += l;
    }
    EXPECT_EQ(lengths, c.lines) << c.length << " characters";
    EXPECT_EQ(joined, code) << "nothing is added or lost";
  }
  EXPECT_EQ(scenes::board_code_lines("", 18), "");
}

// Every code a pack or a day makes (up to three lines' worth) is set at full size; a longer one in
// longer lines of smaller type that take no more room, up to the longest code there can be.
TEST(BoardCodeLines, ALongerCodeIsSetSmallerInNoMoreRoom) {
  const std::size_t longest = scenes::BoardCodeCard::kLongestLine;
  for (std::size_t length : {std::size_t(1), longest, 3 * longest, 3 * longest + 1, std::size_t(78), std::size_t(120),
                             puzzle::max_board_code_length()}) {
    const std::string code(length, 'k');
    const scenes::CodeSetting set = scenes::set_board_code(code, 60);
    const std::vector<std::string> lines = lines_of(set.lines);
    std::string joined;
    std::size_t widest = 0;
    for (const std::string& l : lines) {
      joined += l;
      widest = std::max(widest, l.size());
    }
    EXPECT_EQ(joined, code);
    if (length <= 3 * longest) {
      EXPECT_EQ(set.font_size, 60) << length;
    } else {
      EXPECT_LT(set.font_size, 60) << length;
    }
    EXPECT_LE(float(widest) * set.font_size, float(longest) * 60 + 0.01f) << length << " characters: as wide as before";
    EXPECT_LE(float(lines.size()) * set.font_size, 3 * 60 + 0.01f) << length << " characters: as tall as before";
    EXPECT_GT(set.font_size, 20) << length << " characters: still a size to read";
  }
}

// A headless front end with a clipboard that answers as it is told, as the page's does.
struct ClipboardBackend : engine::HeadlessBackend {
  struct Device : engine::ShareDevice {
    std::vector<std::string> shared, copied;
    engine::ShareOutcome answer = engine::ShareOutcome::Copied;
    void share_text(const std::string& text, std::function<void(engine::ShareOutcome)> done) override {
      shared.push_back(text);
      done(engine::ShareOutcome::Shared);
    }
    void copy_text(const std::string& text, std::function<void(engine::ShareOutcome)> done) override {
      copied.push_back(text);
      done(answer);
    }
  } device;
  engine::ShareDevice* share_device() override { return &device; }
};

class BoardCodeGame : public GameFixture {
 protected:
  // A player with the walkthrough behind them and these keys saved, at the title menu.
  void start_with(const std::map<std::string, int>& saved, scenes::Options options = {}) {
    const std::string data = fresh_dir("code-data");
    {
      engine::PreferenceStore prefs(data + "/prefs.txt");
      prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      for (const auto& [k, v] : saved) prefs.set_int(k, v);
    }
    start(data, options);
    step(2);
  }
  // The answer drawn, and the frames to the card.
  void win_board() {
    draw_answer();
    ASSERT_GT(step_until(240, [&] { return on("NextButton"); }), 0) << "no win card";
  }
  // The code on the open code card, on one line.
  std::string code_shown() {
    std::string code = text_of("BoardCodeText");
    code.erase(std::remove(code.begin(), code.end(), '\n'), code.end());
    return code;
  }
  std::string spoken(const std::string& control) {
    for (const engine::AccessibleControl& c : eng().accessibility().controls())
      if (c.name == control) return c.label;
    return "";
  }
};

// The shipped file of a level template ("LevelData/Level12").
puzzle::Level shipped_file(const std::string& name) {
  puzzle::LoadResult r = puzzle::load_level_file(level_file(TAUT_ASSET_DIR, name).string());
  EXPECT_TRUE(r.ok()) << r.message();
  return r.ok() ? *r.level : puzzle::Level{};
}
puzzle::Level shipped_level(int n) { return shipped_file(taut::level_template(n)); }

puzzle::Level made_level(const tool::Recipe& recipe) {
  auto made = tool::make(recipe);
  EXPECT_TRUE(made.has_value());
  return made ? made->level : puzzle::Level{};
}

TEST_F(BoardCodeGame, TheCodeOnEveryWinCardIsTheCodeOfTheBoardJustWon) {
  const puzzle::Date today = *puzzle::parse_date("2027-01-04");
  // A board of one's own, as `taut --board CODE` or a #board= link plays it: the shipped level 7.
  const std::string given = puzzle::board_code(shipped_level(7));
  struct Case {
    const char* name;
    std::map<std::string, int> saved;
    std::function<void(scenes::Options&)> options;
    std::function<void()> reach;   // from the title menu to the board in play
    std::function<puzzle::Level()> board;  // the board that is played, by its own way
  };
  const std::vector<Case> cases = {
      {"a level of the pack", {{taut::keys::kSceneSaved, 12}}, {}, [&] { play(); }, [] { return shipped_level(12); }},
      {"a level past the pack",
       {{taut::keys::kSceneSaved, 61}},
       {},
       [&] {
         ASSERT_TRUE(step_until_board());
         play();
       },
       [] { return made_level(tool::past_pack_recipe(61)); }},
      {"the daily",
       {{taut::keys::kSceneSaved, 3}},
       [&](scenes::Options& o) { o.today = today; },
       [&] {
         tap("DailyButton");
         ASSERT_TRUE(step_until_board());
       },
       [&] { return made_level(tool::daily_recipe(today)); }},
      {"a board from a code",
       {{taut::keys::kSceneSaved, 3}},
       [&](scenes::Options& o) {
         o.board_code = given;
         o.board = *puzzle::decode_board_code(given).value;
       },
       [&] { play(); },
       [] { return shipped_level(7); }},
      {"a boss level",
       {{taut::keys::kSceneSaved, 11}, {taut::keys::kSceneSavedBossLevel, 2}, {taut::keys::kIsBossLevel, 1}},
       {},
       [&] { play(); },
       [&] {
         EXPECT_EQ(shown().rfind("LevelData/BossLevels/", 0), 0u) << shown();
         return shipped_file(shown());
       }},
      {"a level played again from the level select",
       {{taut::keys::kSceneSaved, 6}},
       {},
       [&] {
         tap("LevelsButton");
         step();
         tap("LevelTile4");
         step(2);
       },
       [] { return shipped_level(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    scenes::Options options;
    if (c.options) c.options(options);
    start_with(c.saved, options);
    c.reach();
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
    win_board();
    ASSERT_TRUE(on("BoardCodeButton")) << "every win card offers its board's code";
    EXPECT_FALSE(on("BoardCodePanel"));
    eng().accessibility().take_announcements();
    tap("BoardCodeButton");
    ASSERT_TRUE(on("BoardCodePanel"));
    const std::string code = code_shown();
    puzzle::BoardCodeResult decoded = puzzle::decode_board_code(code);
    ASSERT_TRUE(decoded.ok()) << code << ": " << decoded.error;
    // Only the board travels in a code, not the grade it was made for.
    puzzle::Level want = c.board();
    want.difficulty = decoded.value->difficulty;
    if (want.has_all_posts()) want.posts.clear();
    EXPECT_EQ(*decoded.value, want) << code;
    for (const std::string& line : lines_of(text_of("BoardCodeText")))
      EXPECT_LE(line.size(), scenes::BoardCodeCard::kLongestLine) << text_of("BoardCodeText");
    EXPECT_TRUE(log.contains("[game] board code: " + code));
    const auto& said = eng().accessibility().pending_announcements();
    EXPECT_NE(std::find(said.begin(), said.end(), "Board code: " + code), said.end()) << "read out as it is shown";
    // No clipboard on this front end: the card and the log are the code's way out.
    EXPECT_FALSE(on("CopyCodeButton"));

    // While the code's card is open a tap where Next is does nothing, and Enter closes the card
    // rather than going on; closed, Next is there again.
    const std::string board_shown = shown();
    tap("NextButton");
    step(3);
    EXPECT_EQ(shown(), board_shown);
    EXPECT_TRUE(on("BoardCodePanel"));
    eng().input().queue_key('\r');
    step(3);
    EXPECT_FALSE(on("BoardCodePanel"));
    EXPECT_EQ(shown(), board_shown);
    tap("BoardCodeButton");
    ASSERT_TRUE(on("BoardCodePanel"));
    EXPECT_EQ(code_shown(), code) << "the same code when opened again";
    tap("CodeCloseButton");
    EXPECT_FALSE(on("BoardCodePanel"));
    EXPECT_TRUE(on("NextButton"));
    engine_.reset();
  }
}

TEST_F(BoardCodeGame, CopyHandsTheCodeToTheClipboardAndSaysHowItWent) {
  ClipboardBackend clipboard;
  const std::string pack = make_pack("code-pack", 3, 1);
  for (engine::ShareOutcome answer : {engine::ShareOutcome::Copied, engine::ShareOutcome::Failed}) {
    SCOPED_TRACE(engine::share_outcome_name(answer));
    engine::LogCapture log;
    clipboard.device = {};
    clipboard.device.answer = answer;
    scenes::Options options;
    options.asset_dir = pack;
    start_with({{taut::keys::kSceneSaved, 2}}, options);
    // The scene made again on a front end with a clipboard, as the page's is made.
    eng().set_backend(&clipboard);
    eng().load_scene(taut::kGameScene);
    step(2);
    play();
    win_board();
    tap("BoardCodeButton");
    ASSERT_TRUE(on("CopyCodeButton")) << "offered where there is a clipboard";
    const std::string code = code_shown();
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(text_of("CopyCodeButtonLabel"), "Copy");
    step();
    EXPECT_EQ(spoken("CopyCodeButton"), "Copy board code " + code) << "a screen reader hears the code again on Copy";
    tap("CopyCodeButton");
    step();
    EXPECT_EQ(clipboard.device.copied, std::vector<std::string>{code});
    EXPECT_TRUE(clipboard.device.shared.empty()) << "a code goes to the clipboard, not a share sheet";
    const bool copied = answer == engine::ShareOutcome::Copied;
    EXPECT_EQ(text_of("CopyCodeButtonLabel"), copied ? "Copied" : "Could not copy");
    EXPECT_EQ(spoken("CopyCodeButton"), copied ? "Copied" : "Could not copy");
    EXPECT_TRUE(log.contains(std::string("[game] board code: ") + (copied ? "copied" : "failed")));
    engine_.reset();
  }
}

}  // namespace
}  // namespace testing_game
