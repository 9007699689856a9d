/*
 * Checks which environment variable decides the interface language, by setting all four for each
 * case and comparing the identifier. The languages within a case differ, so the identifier shows
 * which variable was taken.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/ui_language.h"

namespace platform {
namespace {

TEST(UserInterfaceLanguageIdTest, FirstSetVariableWins) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    uint16_t id;
  } cases[] = {
      {"de_DE:fr_FR", "es_ES", "it_IT", "ru_RU", 0x0407},
      {":fr_FR:de_DE", "es_ES", nullptr, nullptr, 0x040C},
      {"", "es_ES", "it_IT", "ru_RU", 0x0C0A},
      {nullptr, "", "it_IT", "ru_RU", 0x0410},
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", 0x0419},
      {nullptr, nullptr, nullptr, nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.language, c.lc_all, c.lc_messages, c.lang};
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 4; ++i) {
      // A null means unset and "" means set but empty; unsetting keeps a value from an earlier
      // case from leaking in.
      if (values[i] == nullptr) {
        unsetenv(names[i]);
      } else {
        setenv(names[i], values[i], 1);
      }
    }
    EXPECT_EQ(UserInterfaceLanguageId(), c.id) << "expected 0x" << std::hex << c.id;
  }
}

}  // namespace
}  // namespace platform
