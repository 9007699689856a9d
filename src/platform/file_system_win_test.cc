// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <vector>

#include "platform/file_system.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

// The explicit (not inherited) entries of the folder's access list.
std::vector<EXPLICIT_ACCESSW> ExplicitEntries(const std::wstring& path, PACL* acl_out,
                                              PSECURITY_DESCRIPTOR* descriptor) {
  std::vector<EXPLICIT_ACCESSW> entries;
  // The access list returned points into the descriptor's memory. The caller therefore frees only
  // the descriptor, with LocalFree, and must keep it while using the list.
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, acl_out, nullptr, descriptor) != ERROR_SUCCESS) {
    return entries;
  }
  ULONG count = 0;
  EXPLICIT_ACCESSW* list = nullptr;
  if (GetExplicitEntriesFromAclW(*acl_out, &count, &list) == ERROR_SUCCESS) {
    entries.assign(list, list + count);
    LocalFree(list);
  }
  return entries;
}

// Creates a folder, reads its access list back from the system and compares the entries with the
// user of the current process token, which is looked up here independently of the code under test.
TEST(FileSystemWinTest, UserFolderGrantsTheInstallingUserFullInheritedControl) {
  // Only the parent exists at this point; "app" must be new, since the function refuses an
  // existing entry.
  const std::wstring folder = DecodeUtf8(testsupport::MakeTempDir("acl")) + L"\\app";
  ASSERT_TRUE(MakeUserDirectory(folder));
  EXPECT_FALSE(MakeUserDirectory(folder));  // exists already
  EXPECT_EQ(GetEntryType(folder), EntryType::kDirectory);

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  // The first call passes no buffer and only reports the size needed. Its failure is expected, so
  // the result is not checked.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
  CloseHandle(token);
  // The identifier points into the `user` buffer, which must stay alive and unchanged until the
  // last comparison.
  PSID user_sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::vector<EXPLICIT_ACCESSW> entries = ExplicitEntries(folder, &acl, &descriptor);
  // An empty result also stands for a failed query, so the test stops here instead of looping over
  // nothing.
  ASSERT_FALSE(entries.empty());
  // Full control for the installing user, inherited by what is made inside;
  // never an entry for the well-known group Everyone. (What the parent folder
  // passes on, SYSTEM for one, may stand beside it.)
  PSID everyone = nullptr;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  int user_entries = 0;
  for (const EXPLICIT_ACCESSW& entry : entries) {
    ASSERT_EQ(entry.Trustee.TrusteeForm, TRUSTEE_IS_SID);
    PSID sid = reinterpret_cast<PSID>(entry.Trustee.ptstrName);
    EXPECT_FALSE(EqualSid(sid, everyone)) << "every user may write into the folder";
    // Entries for other accounts are passed over once they are known not to be for Everyone.
    if (!EqualSid(sid, user_sid)) continue;
    ++user_entries;
    EXPECT_EQ(entry.grfAccessMode, GRANT_ACCESS);
    // Both inheritance bits must be present, one for subfolders and one for files, so the masked
    // value is compared with the full pair.
    EXPECT_EQ(entry.grfInheritance & SUB_CONTAINERS_AND_OBJECTS_INHERIT,
              static_cast<DWORD>(SUB_CONTAINERS_AND_OBJECTS_INHERIT));
    // A generic right can come back as file-specific bits, so the mask takes in both forms.
    EXPECT_NE(entry.grfAccessPermissions & (GENERIC_ALL | FILE_ALL_ACCESS), 0u);
  }
  // Fails when the user's entry is missing, as it would be after the fallback to default security,
  // and also when it appears twice.
  EXPECT_EQ(user_entries, 1);
  FreeSid(everyone);
  // Releases the access list as well, since that lies inside the descriptor.
  LocalFree(descriptor);
}

TEST(FileSystemWinTest, WrittenFileReplacesTheOldOneWhole) {
  const std::string dir = testsupport::MakeTempDir("write");
  const std::wstring file = DecodeUtf8(dir) + L"\\gamecfg";
  ASSERT_TRUE(WriteFileWithMode(file, "old content that is longer", 0644));
  // The second text is shorter, 3 characters against 26, so a write over the old content without
  // replacing it would leave a visible tail.
  ASSERT_TRUE(WriteFileWithMode(file, "new", 0644));
  EXPECT_EQ(testsupport::ReadFile(dir + "/gamecfg"), "new");
  int entries = 0;
  ListDirectory(DecodeUtf8(dir), [&](const std::wstring&, bool, bool) { ++entries; });
  EXPECT_EQ(entries, 1);  // no temporary file left behind
  // The temporary file goes beside the target, so a missing parent folder makes its creation fail.
  EXPECT_FALSE(WriteFileWithMode(DecodeUtf8(dir) + L"\\missing\\x", "x", 0644));
}

// Checks the drive holding the temporary home, which the test expects to be a fixed one with free
// space.
TEST(FileSystemWinTest, DriveOfThePrefixIsFixedAndHasSpace) {
  const std::wstring home = DecodeUtf8(testsupport::TempHome());
  EXPECT_TRUE(IsFixedFileSystem(home));
  EXPECT_GT(FreeBytes(home), 0u);
  EXPECT_FALSE(IsFixedFileSystem(L"C:"));  // fewer than three characters
  // Only the root "Q:\" is examined, so the rest of the path has no effect. The check relies on
  // the machine having no fixed drive Q.
  EXPECT_FALSE(IsFixedFileSystem(L"Q:\\no such drive"));
}

}  // namespace
}  // namespace platform
