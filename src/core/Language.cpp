// The language table and the lookup into the build's message table.
#include "core/Language.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "core/Catalogue.h"

namespace taut {
namespace {

// Numbers are stored in players' saves: a language keeps its number for good.
const std::vector<Language> kLanguages = {
    {1, "en", "English"},
    {2, "es", "Español"},
    {3, "de", "Deutsch"},
    {4, "fr", "Français"},
    {5, "pt_BR", "Português (Brasil)"},
};

// Must stay below kLanguages: globals of one file are set up in order, and this takes the address
// of an element. The table is const, so the address stays good.
const Language* g_current = &kLanguages[0];

// The message's row, by its English text.
const std::unordered_map<std::string_view, std::size_t>& Rows() {
  // Built on the first lookup and kept. The keys are views, not copies, of the catalogue's texts;
  // if an id came twice, emplace would keep the first row.
  static const std::unordered_map<std::string_view, std::size_t> rows = [] {
    std::unordered_map<std::string_view, std::size_t> m;
    for (std::size_t i = 0; i < catalogue::kMessageCount; ++i) m.emplace(catalogue::kMessages[i].id, i);
    return m;
  }();
  return rows;
}

// The language's column in the table; -1 for English, whose texts are the rows' own.
int Column(const Language& language) {
  for (std::size_t c = 0; c < catalogue::kTranslations; ++c)
    if (std::strcmp(catalogue::kCodes[c], language.code) == 0) return static_cast<int>(c);
  // A language without a column in the catalogue ends here too, and Tr then gives the English
  // text.
  return -1;
}

// "pt-br" and "PT_BR" alike as "pt_br".
std::string Folded(std::string_view tag) {
  std::string s(tag);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // non-ASCII char can have.
  for (char& ch : s) ch = ch == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

const std::vector<Language>& Languages() { return kLanguages; }
const Language& English() { return kLanguages[0]; }

const Language* LanguageNumbered(int number) {
  // Null for 0 or an unknown number; the callers take that as "no choice saved" and go on to their
  // own fallback.
  for (const Language& l : kLanguages)
    if (l.number == number) return &l;
  return nullptr;
}

const Language* LanguageForTags(const std::vector<std::string>& tags) {
  // Each tag is tried whole and then by its language alone before the next one is looked at, so
  // the order of the tags outweighs an exact match: "pt_PT" before "de" gives Brazilian
  // Portuguese, not German.
  for (const std::string& tag : tags) {
    const std::string t = Folded(tag);
    for (const Language& l : kLanguages)
      if (Folded(l.code) == t) return &l;
    // "de_at" is cut to "de"; without an underscore find gives npos and substr keeps the whole
    // tag.
    const std::string primary = t.substr(0, t.find('_'));
    for (const Language& l : kLanguages) {
      const std::string code = Folded(l.code);
      if (code.substr(0, code.find('_')) == primary) return &l;
    }
  }
  return nullptr;
}

const Language& ChooseLanguage(int saved, const std::vector<std::string>& system_tags) {
  if (const Language* l = LanguageNumbered(saved)) return *l;
  if (const Language* l = LanguageForTags(system_tags)) return *l;
  return English();
}

int NextLanguageChoice(int saved) {
  const Language* now = LanguageNumbered(saved);
  if (!now) return kLanguages.front().number;
  // LanguageNumbered returns a pointer into kLanguages, so the difference is the index. The cycle
  // runs 0, 1, 2, 3, 4, 5 and back to 0.
  const std::size_t at = static_cast<std::size_t>(now - kLanguages.data());
  return at + 1 < kLanguages.size() ? kLanguages[at + 1].number : 0;
}

std::string LanguageCaption(int saved) {
  const Language* l = LanguageNumbered(saved);
  return TrFormat("Language: %s", {l ? l->name : Tr("system")});
}

// Only the address is kept, so the language must outlive its use: pass an entry of the table, not
// a temporary.
void UseLanguage(const Language& language) { g_current = &language; }
const Language& CurrentLanguage() { return *g_current; }

const char* Tr(const Language& language, const char* english) {
  const int column = Column(language);
  if (column < 0) return english;
  const auto& rows = Rows();
  auto it = rows.find(english);
  if (it == rows.end()) return english;
  // The texts lie row by row, one per translation: with 4 translations, row 2 and column 1 is text
  // 2 * 4 + 1 = 9.
  return catalogue::kTexts[it->second * catalogue::kTranslations + static_cast<std::size_t>(column)];
}

const char* Tr(const char* english) { return Tr(*g_current, english); }

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A percent sign at the very end starts no placeholder and is copied as it is.
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    std::size_t j = i + 1;
    if (pattern[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // For "%2$s" the digits give position 2, k stops at the '$', the index becomes 1 and j moves
    // on to the 's'. The limit of 1000 stops the reading of digits long before the number could
    // overflow.
    std::size_t index = next, k = j, position = 0;
    for (; k < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[k])) && position < 1000; ++k)
      position = position * 10 + static_cast<std::size_t>(pattern[k] - '0');
    if (k > j && k < pattern.size() && pattern[k] == '$' && position > 0) {
      index = position - 1;
      j = k + 1;
    }
    if (j < pattern.size() && (pattern[j] == 's' || pattern[j] == 'd')) {
      // A placeholder without an argument vanishes from the text.
      if (index < args.size()) out += args[index];
      // Counting goes on from a numbered placeholder: in "%2$s %s" the second one takes the third
      // argument.
      next = index + 1;
      i = j;
      continue;
    }
    // Not a placeholder after all, as in "%x" or "%0$s": only the percent sign is copied here, and
    // the loop takes the rest as plain text.
    out += pattern[i];
  }
  return out;
}

std::string TrFormat(const char* english, const std::vector<std::string>& args) {
  return FillPlaceholders(Tr(english), args);
}

}  // namespace taut
