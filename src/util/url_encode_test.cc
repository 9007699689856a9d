#include "util/url_encode.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, EncodesByByteRanges) {
  const struct {
    std::string in;
    std::string out;
  } kCases[] = {
      {"", ""},
      {"hello world&more", "hello+world%26more"},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a/b?c=d", "a%2Fb%3Fc%3Dd"},
      {"\xE9", "%E9"},                // never a letter, whatever the locale
      {"\xE6\xB8\xB8", "%E6%B8%B8"},  // bytes as they stand
      {std::string("\0\x7F", 2), "%00%7F"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.out, UrlEncode(c.in)) << c.in;
}

}  // namespace
