// The message table made at build time from po/ (cmake/Catalogue.cmake): every text the player
// sees, in English and in each translation. Read it through core/Language.h.
#pragma once

#include <cstddef>

namespace taut::catalogue {

struct Message {
  const char* id;        // the English text; "context\004text" where a context tells two apart
  const char* controls;  // the labels it is shown in, space-separated
};

extern const std::size_t kTranslations;  // the languages beside English, po/LINGUAS order
extern const char* const kCodes[];       // their codes ("de", "pt_BR")
extern const std::size_t kMessageCount;
extern const Message kMessages[];
// Row-major: kTexts[message * kTranslations + translation].
extern const char* const kTexts[];

}  // namespace taut::catalogue
