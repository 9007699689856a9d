#include "toolkit/path_ellipsis.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace toolkit {
namespace {

// One unit a character: widths are counted in characters.
int Characters(const std::wstring& text) { return static_cast<int>(text.size()); }

TEST(PathEllipsisTest, CutsWholeFoldersOutOfTheMiddleKeepingTheEnd) {
  const struct {
    const wchar_t* path;
    int width;
    const wchar_t* shown;
  } cases[] = {
      // Fits: unchanged.
      {L"/home/ann/.local/share/Iron Harbor/app/", 39, L"/home/ann/.local/share/Iron Harbor/app/"},
      // Middle folders go first, start and last folders stay.
      {L"/home/ann/.local/share/Iron Harbor/app/", 38,
       L"/home/\u2026/.local/share/Iron Harbor/app/"},
      {L"/home/ann/.local/share/Iron Harbor/app/", 36, L"/home/\u2026/share/Iron Harbor/app/"},
      {L"/home/ann/.local/share/Iron Harbor/app/", 25, L"/home/\u2026/Iron Harbor/app/"},
      // The product folder outlives the first folder of the start.
      {L"/home/ann/.local/share/Iron Harbor/app/", 21, L"/\u2026/Iron Harbor/app/"},
      {L"/home/ann/.local/share/Iron Harbor/app/", 12, L"/home/\u2026/app/"},
      {L"/home/ann/.local/share/Iron Harbor/app/", 8, L"/\u2026/app/"},
      // Nothing fits: the last folder after the cut, for the canvas to end.
      {L"/home/ann/.local/share/Iron Harbor/app/", 5, L"\u2026/app/"},
      // Windows paths: the drive stays, "\" follows the cut.
      {L"C:\\Program Files (x86)\\Iron Harbor\\app\\", 30, L"C:\\\u2026\\Iron Harbor\\app\\"},
      {L"D:\\Games\\Studio\\Iron Harbor\\app\\", 28, L"D:\\Games\\\u2026\\Iron Harbor\\app\\"},
      // A network share keeps its server.
      {L"\\\\nas\\games\\studio\\Iron Harbor\\app\\", 30, L"\\\\nas\\\u2026\\Iron Harbor\\app\\"},
      // One folder: nothing to cut.
      {L"Iron Harbor", 4, L"Iron Harbor"},
  };
  for (const auto& c : cases) {
    const std::wstring shown = ShortenPathInMiddle(c.path, c.width, &Characters);
    EXPECT_EQ(platform::EncodeUtf8(c.shown), platform::EncodeUtf8(shown))
        << platform::EncodeUtf8(c.path) << " in " << c.width;
    if (shown != c.path && c.width >= 8) {
      EXPECT_LE(Characters(shown), c.width);
    }
  }
}

}  // namespace
}  // namespace toolkit
