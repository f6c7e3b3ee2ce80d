// The system's languages read from the environment the way gettext reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "NamedCase.h"
#include "platform/Locale.h"

namespace {

// Each case is a small made-up environment and the language list expected from it, in order of
// preference. The real environment is never touched, so results do not depend on the machine.
struct EnvCase {
  const char* what;
  std::map<std::string, std::string> env;
  std::vector<std::string> want;
};
TAUT_CASE_PRINTS_ITS_NAME(EnvCase)

class LocaleFromEnvironment : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LocaleFromEnvironment, ListsTheLanguagesAskedForMostWantedFirst) {
  const EnvCase& c = GetParam();
  // Answers as getenv does, with null for an unset name. A variable set to "" comes back as an
  // empty string, which lets EmptyIsUnset check that the two are treated alike.
  auto read = [&](const char* name) -> const char* {
    auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(engine::languages_from_environment(read), c.want);
}

// LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE goes in front of the winner, skipping empty
// entries, but counts only when that winner is a real locale and not C.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleFromEnvironment,
    ::testing::Values(
        EnvCase{"Nothing", {}, {}},
        EnvCase{"LangAlone", {{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        EnvCase{"ModifierCut", {{"LANG", "fr_FR@euro"}}, {"fr_FR"}},
        EnvCase{"MessagesOverLang", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, {"es_ES"}},
        EnvCase{"AllOverEverything", {{"LANG", "de_DE"}, {"LC_MESSAGES", "es_ES"}, {"LC_ALL", "pt_BR.UTF-8"}}, {"pt_BR"}},
        EnvCase{"EmptyIsUnset", {{"LC_ALL", ""}, {"LANG", "de_DE"}}, {"de_DE"}},
        EnvCase{"LanguageListFirst", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:pt_BR::es"}}, {"fr", "pt_BR", "es", "de_DE"}},
        EnvCase{"CLocaleAsksNothing", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, {}},
        EnvCase{"PosixAsksNothing", {{"LC_ALL", "POSIX"}}, {}},
        EnvCase{"LanguageWithoutLocaleIsIgnored", {{"LANGUAGE", "fr"}}, {}}),
    testing_support::CaseName());

}  // namespace
