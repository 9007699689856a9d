#include "util/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeBase64, StandardFormOnly) {
  const struct {
    std::string text;
    bool ok;
    std::string bytes;
  } kCases[] = {
      {"", true, ""},
      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},
      {"Zm9v", true, "foo"},
      {"Zm9vYmFy", true, "foobar"},
      {"+/8A", true, std::string("\xfb\xff\x00", 3)},
      {"Zm9", false, ""},     // not a multiple of four
      {"Zg", false, ""},      // padding left out
      {"Zg=a", false, ""},    // padding in the middle
      {"Z===", false, ""},    // three padding characters
      {"Zh==", false, ""},    // unused bits not zero
      {"Zm9v\n", false, ""},  // white space
      {" Zm9v", false, ""},
      {"-_8A", false, ""},      // the URL alphabet
      {"Zm9v====", false, ""},  // a block of padding alone
  };
  for (const auto& c : kCases) {
    std::string bytes = "unchanged";
    EXPECT_EQ(DecodeBase64(c.text, &bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.ok ? c.bytes : "unchanged") << c.text;
  }
}

}  // namespace
