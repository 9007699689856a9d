// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/shell_link.h"
#include "tests/support/temp_home.h"
#include "util/shortcut.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// Shortcuts are shell links, read back through the shell link object.
TEST(ShortcutWinTest, ShellLinkHoldsTargetArgumentsFolderIconAndDescription) {
  // The link folder is separate from the folder of the launcher, so the link's working folder
  // cannot match by being the place where the link lies.
  const std::wstring folder = W(testsupport::MakeTempDir("links"));
  // The launcher exists when its shortcuts are made.
  std::wstring work = W(testsupport::MakeTempDir("game")) + L"\\Iron Harbor \u6E2F";
  // CreateShortcut stores target and working folder with native separators. The expected texts
  // must have the same form, or the exact comparisons below would fail on "/" against "\".
  for (wchar_t& ch : work) {
    if (ch == L'/') ch = L'\\';
  }
  // CreateDirectoryW makes one level at a time, so the parent has to exist before "app" is made
  // inside it.
  ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
  work += L"\\app\\";
  ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
  const std::wstring target = work + L"IHStarter.exe";
  // An empty file is enough as the target. CREATE_NEW fails if the file already exists, and the
  // handle is closed before the shortcut is made because share mode 0 keeps others from opening
  // the file.
  HANDLE launcher = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(launcher, INVALID_HANDLE_VALUE);
  CloseHandle(launcher);
  ASSERT_TRUE(CreateShortcut(target.c_str(), folder.c_str(), L"Iron Harbor \u6E2F.lnk",
                             work.c_str(), L"/flag=x  /y", L"C:\\icons\\game.ico", 0,
                             L"Iron Harbor \u6E2F", 1));
  platform::ShellLink link;
  ASSERT_TRUE(platform::ReadShellLink(folder + L"\\Iron Harbor \u6E2F.lnk", &link));
  EXPECT_EQ(link.target, target);
  // Both spaces survive, since a shell link holds the arguments as one text.
  EXPECT_EQ(link.arguments, L"/flag=x  /y");
  EXPECT_EQ(link.working_folder, work);
  EXPECT_EQ(link.icon, L"C:\\icons\\game.ico");
  EXPECT_EQ(link.description, L"Iron Harbor \u6E2F");

  // Written again: replaced, not added to.
  ASSERT_TRUE(CreateShortcut(target.c_str(), folder.c_str(), L"Iron Harbor \u6E2F.lnk",
                             work.c_str(), L"", L"", 0, L"", 1));
  // The same object is read into again, so the empty texts expected below must replace the values
  // left from the first read.
  ASSERT_TRUE(platform::ReadShellLink(folder + L"\\Iron Harbor \u6E2F.lnk", &link));
  EXPECT_EQ(link.arguments, L"");
  EXPECT_EQ(link.icon, L"");
}

// "IHStarter.exe" is cut at its last dot and given the link extension, so the link is found as
// "IHStarter.lnk". The test does not create the target, so saving must not depend on its
// existence.
TEST(ShortcutWinTest, NameFromTheTargetAndRefusals) {
  const std::wstring folder = W(testsupport::MakeTempDir("links"));
  ASSERT_TRUE(CreateShortcut(L"C:\\Games\\IHStarter.exe", folder.c_str(), nullptr, nullptr, nullptr,
                             nullptr, 0, nullptr, 1));
  platform::ShellLink link;
  ASSERT_TRUE(platform::ReadShellLink(folder + L"\\IHStarter.lnk", &link));
  EXPECT_EQ(link.target, L"C:\\Games\\IHStarter.exe");
  EXPECT_FALSE(CreateShortcut(L"IHStarter.exe", folder.c_str(), nullptr, nullptr, nullptr, nullptr,
                              0, nullptr, 1));  // no folder in the target
  EXPECT_FALSE(CreateShortcut(L"C:\\Games\\IHStarter.exe", nullptr, L"x.lnk", nullptr, nullptr,
                              nullptr, 0, nullptr, 1));
  // The link name is given and the target is complete, so the missing folder alone causes this
  // refusal.
  EXPECT_FALSE(CreateShortcut(L"C:\\Games\\IHStarter.exe", (folder + L"\\missing").c_str(),
                              L"x.lnk", nullptr, nullptr, nullptr, 0, nullptr, 1));
}

}  // namespace
