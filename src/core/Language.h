// The languages the game speaks and the one it speaks now. Every text the player sees goes
// through Tr (or TrFormat) with its English wording; the wording is looked up in the message
// table made from po/ (core/Catalogue.h). Chosen once as the game scene is made: the saved choice
// when there is one, else the first of the system's languages the game has, else English.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taut {

struct Language {
  int number;        // what the saved choice stores (core/SaveKeys.h); never reused
  const char* code;  // gettext's: "en", "pt_BR"
  const char* name;  // in the language itself, for a settings list
};

// English first, then po/LINGUAS' order.
const std::vector<Language>& Languages();
const Language& English();
// The language numbered `number`; English for 0 or a number no language has.
const Language* LanguageNumbered(int number);
// The first tag that names a language the game has: the whole tag first ("pt_BR", "pt-BR"),
// else its language alone ("de_AT" is German, "pt_PT" Brazilian Portuguese). Case is ignored.
const Language* LanguageForTags(const std::vector<std::string>& tags);
// The saved choice when it names a language, else LanguageForTags, else English.
const Language& ChooseLanguage(int saved, const std::vector<std::string>& system_tags);

// The saved choice after `saved`: the system's (0), then each language in turn, then the
// system's again.
int NextLanguageChoice(int saved);
// "Language: Deutsch", or "Language: system" for 0 (or a number no language has).
std::string LanguageCaption(int saved);

void UseLanguage(const Language& language);
const Language& CurrentLanguage();

// `english` in the language in use; `english` itself in English or when the table lacks it.
const char* Tr(const char* english);
const char* Tr(const Language& language, const char* english);
// Tr, then its placeholders filled: "%s" and "%d" take the next argument, "%2$s" and "%2$d" the
// second, "%%" is a percent sign.
std::string TrFormat(const char* english, const std::vector<std::string>& args);
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace taut
