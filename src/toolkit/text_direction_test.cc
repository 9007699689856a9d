#include "toolkit/text_direction.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(TextDirectionTest, TheFirstLetterDecides) {
  const struct {
    const wchar_t* text;
    bool right_to_left;
  } cases[] = {
      {L"\u062C\u0627\u0631\u064D \u0627\u0644\u062A\u0646\u0632\u064A\u0644...  1.2MB / 3GB",
       true},                                               // Arabic, sizes after it
      {L"  12.50 / \u05E2\u05D1\u05E8\u05D9\u05EA", true},  // Hebrew after figures
      {L"\uFEFB", true},                                    // presentation form
      {L"Downloading...  12.50MB / 1.20GB", false},
      {L"/home/\u0639\u0644\u064A/Iron Harbor/app/", false},  // a path: "home" comes first
      {L"\u0E01\u0E33\u0E25\u0E31\u0E07", false},             // Thai
      {L"\u6B63\u5728\u4E0B\u8F7D", false},                   // Chinese
      {L"\u00C4ndern", false},
      {L"    42%", false},  // no letter
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.right_to_left, StartsRightToLeft(c.text)) << c.right_to_left;
}

}  // namespace
}  // namespace toolkit
