/*
 * Passes hand-written version records and flag sets through the naming functions, so the Windows
 * names can be checked without running on those systems.
 */
#include "util/os_info.h"

#include <gtest/gtest.h>

namespace {

TEST(OsName, VersionRecordsGiveTheKnownNames) {
  // Each record lists NT family, major, minor, whether the product type is known, and the product
  // type. Type 3 matters only when it is marked as known: 6.0 gives 2008 with it and Vista without
  // it.
  const struct {
    OsVersionRecord record;
    const wchar_t* bits;
    const wchar_t* name;
  } kCases[] = {
      {{true, 6, 1, true, 1}, L"64", L"Win7_64"},
      {{true, 5, 1, true, 1}, L"32", L"XP_32"},
      {{true, 5, 2, true, 1}, L"64", L"2003_64"},  // XP x64
      {{true, 5, 0, true, 3}, L"32", L"2000Server_32"},
      {{true, 5, 0, true, 2}, L"32", L"2000_32"},   // domain controller
      {{true, 5, 0, false, 3}, L"32", L"2000_32"},  // no extended query
      {{true, 5, 3, true, 1}, L"32", L"_32"},
      {{true, 6, 0, true, 3}, L"64", L"2008_64"},
      {{true, 6, 0, false, 3}, L"64", L"Vista_64"},
      {{true, 6, 0, true, 1}, L"32", L"Vista_32"},
      {{true, 6, 1, true, 3}, L"64", L"Win7_64"},   // Server 2008 R2
      {{true, 6, 2, true, 1}, L"64", L"Win10_64"},  // 8 and later report 6.2
      {{true, 6, 3, true, 1}, L"64", L"Win10_64"},
      {{true, 10, 0, true, 1}, L"64", L"_64"},
      {{false, 6, 1, true, 1}, L"64", L"_64"},  // not the NT family
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.name, GetOsName(OsVersionFlagsFromRecord(c.record), c.bits))
        << c.record.major << "." << c.record.minor;
  }
}

TEST(OsName, JoinsEverySetBitInTableOrder) {
  EXPECT_EQ(L"", OsNameFromFlags(0));
  EXPECT_EQ(L"Win8", OsNameFromFlags(kOsWin8));
  // The flags are combined newest first, yet the names come out in table order.
  EXPECT_EQ(L"2000/XP/Win10", OsNameFromFlags(kOsWin10 | kOsWinXP | kOsWin2000));
  // Empty bits drop the underscore too.
  EXPECT_EQ(L"Win7", GetOsName(kOsWin7, L""));
}
}  // namespace
