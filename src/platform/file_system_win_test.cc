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

TEST(FileSystemWinTest, UserFolderGrantsTheInstallingUserAloneFullInheritedControl) {
  const std::wstring folder = DecodeUtf8(testsupport::MakeTempDir("acl")) + L"\\app";
  ASSERT_TRUE(MakeUserDirectory(folder));
  EXPECT_FALSE(MakeUserDirectory(folder));  // exists already
  EXPECT_EQ(GetEntryType(folder), EntryType::kDirectory);

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
  CloseHandle(token);
  PSID user_sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::vector<EXPLICIT_ACCESSW> entries;
  // The folder's own entries, without those its parent passes on.
  for (const EXPLICIT_ACCESSW& entry : ExplicitEntries(folder, &acl, &descriptor)) {
    if ((entry.grfInheritance & INHERITED_ACE) == 0) entries.push_back(entry);
  }
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].grfAccessMode, GRANT_ACCESS);
  EXPECT_EQ(entries[0].grfInheritance & SUB_CONTAINERS_AND_OBJECTS_INHERIT,
            static_cast<DWORD>(SUB_CONTAINERS_AND_OBJECTS_INHERIT));
  ASSERT_EQ(entries[0].Trustee.TrusteeForm, TRUSTEE_IS_SID);
  EXPECT_TRUE(EqualSid(reinterpret_cast<PSID>(entries[0].Trustee.ptstrName), user_sid));
  // Full control, never the well-known group Everyone.
  EXPECT_NE(entries[0].grfAccessPermissions & (GENERIC_ALL | FILE_ALL_ACCESS), 0u);
  LocalFree(descriptor);
}

TEST(FileSystemWinTest, DriveOfThePrefixIsFixedAndHasSpace) {
  const std::wstring home = DecodeUtf8(testsupport::TempHome());
  EXPECT_TRUE(IsFixedFileSystem(home));
  EXPECT_GT(FreeBytes(home), 0u);
  EXPECT_FALSE(IsFixedFileSystem(L"C:"));  // fewer than three characters
  EXPECT_FALSE(IsFixedFileSystem(L"Q:\\no such drive"));
}

}  // namespace
}  // namespace platform
