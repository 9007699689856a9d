/*
 * Forces the fallback by naming a locale that cannot be set, then checks that character handling
 * is UTF-8 while numbers still print with a point.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_locale.h"

namespace {

TEST(SetupProcessLocale, FallsBackToUtf8AndKeepsTheDecimalPoint) {
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // a locale no machine has
  EXPECT_TRUE(platform::SetupProcessLocale());
  EXPECT_EQ(std::string("C.UTF-8"), std::setlocale(LC_CTYPE, nullptr));
  EXPECT_EQ(std::string("C"), std::setlocale(LC_NUMERIC, nullptr));
  char text[16];
  std::snprintf(text, sizeof(text), "%.2f", 1.5);
  EXPECT_STREQ("1.50", text);
}

}  // namespace
