// The game's languages: which one a player gets, the message table made from po/, and a whole
// scene built in a language other than English, the hint's reason included.
#include <algorithm>
#include <cstring>
#include <set>

#include "BandTestSupport.h"
#include "NamedCase.h"
#include "core/Catalogue.h"
#include "board/LevelProperties.h"
#include "core/Hints.h"
#include "core/Language.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"

namespace testing_game {
namespace {

// One row of the choice table. In `saved`, 0 means the player has chosen nothing; `tags` are the
// system's languages, most wanted first.
struct ChoiceCase {
  const char* what;
  int saved;
  std::vector<std::string> tags;
  const char* code;
};
TAUT_CASE_PRINTS_ITS_NAME(ChoiceCase)

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The saved number is tried first, then the tags in order, then English. Codes are C strings, so
// STREQ compares their letters and not their addresses.
TEST_P(LanguageChoice, PicksTheSavedOneElseTheFirstSystemTagItHasElseEnglish) {
  const ChoiceCase& c = GetParam();
  EXPECT_STREQ(taut::ChooseLanguage(c.saved, c.tags).code, c.code);
}

// In FirstKnownTagWins, ja_JP matches nothing and is passed over, fr_CA falls back to its language
// part and gives fr, and es is not reached. EnglishAskedFor shows that English counts as a match
// like the others: en_GB stops the search before de.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(ChoiceCase{"NothingAsked", 0, {}, "en"},
                      ChoiceCase{"WholeTag", 0, {"pt_BR"}, "pt_BR"},
                      ChoiceCase{"BrowserSpelling", 0, {"pt-br"}, "pt_BR"},
                      ChoiceCase{"LanguageAlone", 0, {"de"}, "de"},
                      ChoiceCase{"RegionTheGameLacks", 0, {"de_AT"}, "de"},
                      ChoiceCase{"OtherPortuguese", 0, {"pt_PT"}, "pt_BR"},
                      ChoiceCase{"FirstKnownTagWins", 0, {"ja_JP", "fr_CA", "es"}, "fr"},
                      ChoiceCase{"NoneKnown", 0, {"ja", "zh_TW"}, "en"},
                      ChoiceCase{"EnglishAskedFor", 0, {"en_GB", "de"}, "en"},
                      ChoiceCase{"SavedChoiceWins", 2, {"de_DE"}, "es"},
                      ChoiceCase{"SavedEnglishWins", 1, {"fr"}, "en"},
                      ChoiceCase{"UnknownSavedNumberFollowsTheSystem", 42, {"fr"}, "fr"}),
    testing_support::CaseName());

// Arguments are text even for %d, so numbers arrive already formatted.
struct FillCase {
  const char* what;
  const char* pattern;
  std::vector<std::string> args;
  const char* want;
};
TAUT_CASE_PRINTS_ITS_NAME(FillCase)

class Placeholders : public ::testing::TestWithParam<FillCase> {};

TEST_P(Placeholders, AreFilledInOrderOrByPosition) {
  const FillCase& c = GetParam();
  EXPECT_EQ(taut::FillPlaceholders(c.pattern, c.args), c.want);
}

// PositionThenNext: %2$d reads the second argument, "b", and moves the count on, so the plain %d
// after it reads the third, "c", and "a" goes unused. An argument that is missing leaves nothing
// in its place, while a conversion that is not understood stays as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    ::testing::Values(FillCase{"InOrder", "A %d by %d board", {"5", "9"}, "A 5 by 9 board"},
                      FillCase{"ByPosition", "%2$s, then %1$s", {"a", "b"}, "b, then a"},
                      FillCase{"PositionThenNext", "%2$d %d", {"a", "b", "c"}, "b c"},
                      FillCase{"PercentSign", "100%% of %s", {"it"}, "100% of it"},
                      FillCase{"MissingArgument", "Level %d", {}, "Level "},
                      FillCase{"UnknownConversionStays", "%x and %", {"a"}, "%x and %"},
                      FillCase{"PositionZeroIsNoPosition", "%0$d", {"a"}, "%0$d"}),
    testing_support::CaseName());

// The placeholders of a message as the positions they read, in order: what a translation must
// keep, though it may reorder them.
std::multiset<int> placeholders(std::string_view s) {
  // A multiset keeps its entries sorted, so "%2$s, then %1$s" gives the same {1, 2} as "%s, then
  // %s", yet a position read twice still counts twice.
  std::multiset<int> used;
  // Positions count from 1, as in the %1$s form.
  int next = 1;
  // Stopping one short keeps s[i + 1] in range; a lone percent sign at the very end is no
  // placeholder.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (s[i + 1] == '%') {
      // Steps over the second sign as well, or the "%d" inside "%%d" would be taken for a
      // placeholder.
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int position = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') position = position * 10 + (s[j++] - '0');
    // Digits are a position only when a dollar sign closes them.
    if (j < s.size() && s[j] == '$') {
      ++j;
    } else {
      // Otherwise this is a plain placeholder: it takes the next position, and the letter is
      // looked for right behind the percent sign again.
      position = next;
      j = i + 1;
    }
    if (j < s.size() && (s[j] == 'd' || s[j] == 's')) {
      used.insert(position);
      // Counts on from the position just read, as FillPlaceholders does: "%2$d %d" reads 2 and 3.
      next = position + 1;
    }
  }
  return used;
}

TEST(Catalogue, EveryLanguageHasEveryMessageWithItsPlaceholdersAndAPlaceOnScreen) {
  const auto& languages = taut::Languages();
  // The one extra language is English, which needs no translation because its wording is the
  // message id itself.
  ASSERT_EQ(languages.size(), taut::catalogue::kTranslations + 1) << "po/LINGUAS and the language table agree";
  for (std::size_t c = 0; c < taut::catalogue::kTranslations; ++c) {
    const bool listed = std::any_of(languages.begin(), languages.end(),
                                    [&](const taut::Language& l) { return std::strcmp(l.code, taut::catalogue::kCodes[c]) == 0; });
    EXPECT_TRUE(listed) << taut::catalogue::kCodes[c] << " has a po file but no number";
  }
  // A table that came out empty would let the loop below pass without checking anything.
  ASSERT_GT(taut::catalogue::kMessageCount, 30u);
  for (std::size_t m = 0; m < taut::catalogue::kMessageCount; ++m) {
    const char* english = taut::catalogue::kMessages[m].id;
    EXPECT_STRNE(taut::catalogue::kMessages[m].controls, "") << english << " names no control to fit in";
    for (const taut::Language& l : languages) {
      const char* text = taut::Tr(l, english);
      EXPECT_STRNE(text, "") << l.code << ": " << english;
      EXPECT_EQ(placeholders(text), placeholders(english)) << l.code << ": " << text;
    }
  }
  EXPECT_STREQ(taut::Tr(*taut::LanguageNumbered(3), "Play"), "Spielen");
  // A message the table lacks comes back as it was given.
  EXPECT_STREQ(taut::Tr(*taut::LanguageNumbered(3), "not in the table"), "not in the table");
}

class InALanguage : public BandTest {
 protected:
  void start_in(std::vector<std::string> tags) {
    scenes::Options options;
    options.languages = std::move(tags);
    start("", options);
    step(2);
  }
  // Hides the fixture's text_of, which returns an empty string when the object or its Text is
  // missing. This one dereferences the Text, so the name must belong to a control that has one.
  std::string text_of(const std::string& name) { return named(name).get_component<engine::Text>()->text; }
};

// No label of a scene built in German (menu, board, cards, offer, walkthrough) keeps an English
// wording that German says otherwise.
TEST_F(InALanguage, TheWholeSceneSpeaksTheSystemsLanguage) {
  start_in({"de_DE"});
  EXPECT_STREQ(taut::CurrentLanguage().code, "de");
  EXPECT_EQ(text_of("PlayButtonLabel"), "Spielen");
  EXPECT_EQ(text_of("MenuLevel"), "Level 1");
  EXPECT_EQ(text_of("NoThanksButtonLabel"), "Nein danke");
  const taut::Language& german = taut::CurrentLanguage();
  // Only wordings that differ are collected, since a label such as "Level 1" reads the same in
  // both languages. Whole texts are compared, so a pattern with a placeholder does not match a
  // label where it has been filled in.
  std::set<std::string> english_only;
  for (std::size_t m = 0; m < taut::catalogue::kMessageCount; ++m) {
    const char* english = taut::catalogue::kMessages[m].id;
    if (std::strcmp(taut::Tr(german, english), english) != 0) english_only.insert(english);
  }
  int labels = 0;
  // Inactive objects are included because cards and panels that are hidden now carry labels too.
  for (engine::Text* t : named("Canvas").get_components_in_children<engine::Text>(/*include_inactive=*/true)) {
    EXPECT_EQ(english_only.count(t->text), 0u) << t->game_object().name << " still says \"" << t->text << "\"";
    ++labels;
  }
  // Shows that the loop really met the scene's labels.
  EXPECT_GE(labels, 20);
}

TEST_F(InALanguage, TheSavedChoiceWinsOverTheSystemAndTheHintSpeaksIt) {
  start_in({"de_DE"});
  ASSERT_TRUE(eng().prefs().set_int(taut::keys::kLanguage, 4));
  eng().prefs().set_int(taut::keys::kSceneSaved, 7);
  // The first scene was built in German before the choice was saved, so it is loaded again to be
  // built in French.
  eng().load_scene(taut::kGameScene);
  step(3);
  EXPECT_STREQ(taut::CurrentLanguage().code, "fr");
  EXPECT_EQ(text_of("LevelText"), "Niveau 7");
  tap("HintButton");
  const auto& shown = scene().find_object_of_type<taut::Hints>()->Current();
  ASSERT_TRUE(shown);
  EXPECT_EQ(text_of("HintText"), shown->reason);
  EXPECT_NE(shown->reason, shown->hint.reason) << "the reason is French, not the puzzle's English";
  const std::string number = std::to_string(scene().find_object_of_type<taut::LevelProperties>()->level.clues[std::size_t(shown->hint.clue)].value);
  // Builds the expected sentence independently: the hint's pattern is translated and then filled
  // with the value of the clue it is about.
  EXPECT_EQ(shown->reason, taut::FillPlaceholders(taut::Tr(taut::CurrentLanguage(), shown->hint.reason_words), {number}));
}

// The settings panel's language control: the system's, each language in turn, the system's again;
// each choice is saved and the scene is made again in it, from the menu.
TEST_F(InALanguage, TheSettingsPanelCyclesTheLanguagesAndMakesTheSceneAgainInIt) {
  // The choices run from 0, the system's language, through 1 to 5 and back to 0. A number that
  // stands for no language, such as 77, moves on to 1 just as 0 does.
  EXPECT_EQ(taut::NextLanguageChoice(0), 1);
  EXPECT_EQ(taut::NextLanguageChoice(4), 5);
  EXPECT_EQ(taut::NextLanguageChoice(5), 0);
  EXPECT_EQ(taut::NextLanguageChoice(77), 1);
  // A returning player, so no walkthrough holds the menu.
  const std::string data = fresh_dir("language-data");
  // Saved through a separate store before start(), because the first scene is loaded inside that
  // call.
  engine::PreferenceStore(data + "/prefs.txt").set_int(taut::keys::kSceneSaved, 3);
  scenes::Options options;
  options.languages = {"de_DE"};
  start(data, options);
  step(2);
  tap("SettingsButton");
  EXPECT_EQ(text_of("SettingsLanguageLabel"), "Sprache: System");
  // Each pair is the number saved after a tap and the play button's word in that language. The
  // last turn returns to the system's de_DE, so its word equals that of number 3 and only the
  // saved number tells them apart.
  const std::vector<std::pair<int, std::string>> turns = {
      {1, "Play"}, {2, "Jugar"}, {3, "Spielen"}, {4, "Jouer"}, {5, "Jogar"}, {0, "Spielen"}};
  for (const auto& [number, play] : turns) {
    const uint64_t loads = eng().scene_loads();
    tap("SettingsLanguage");
    step(2);
    // The default of -1 keeps a setting that was never written from passing as the 0 of the last
    // turn.
    EXPECT_EQ(eng().prefs().get_int(taut::keys::kLanguage, -1), number);
    EXPECT_EQ(eng().scene_loads(), loads + 1);
    EXPECT_TRUE(on("MenuPanel")) << "back on the menu, in language " << number;
    EXPECT_EQ(text_of("PlayButtonLabel"), play);
    // The panel is opened again in the new scene for the next turn's tap, and after the last turn
    // for the label check below.
    tap("SettingsButton");
  }
  EXPECT_EQ(text_of("SettingsLanguageLabel"), "Sprache: System");
}

}  // namespace
}  // namespace testing_game
