/*
 * Walks the locale variables in order of precedence and converts the first non-empty name; a name
 * without an identifier still ends the search, with 0.
 */
#include <cstdlib>
#include <string>

#include "platform/ui_language.h"

namespace platform {

uint16_t UserInterfaceLanguageId() {
  const char* language_list = std::getenv("LANGUAGE");
  if (language_list != nullptr) {
    std::string list = language_list;
    std::size_t start = 0;
    // Empty entries are stepped over; a list of nothing but colons falls through to the other
    // variables.
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) return LanguageIdFromLocaleName(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LanguageIdFromLocaleName(value);
  }
  return 0x0409;  // English (United States)
}

}  // namespace platform
