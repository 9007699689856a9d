// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "platform/shell_link.h"
#include "platform/utf8.h"
#include "tests/support/settings_cleanup.h"
#include "tests/support/temp_home.h"
#include "uninstall_steps.h"

namespace demo {
namespace {

bool Exists(const std::string& path) {
  return GetFileAttributesW(platform::DecodeUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(UninstallFilesWinTest, RemovesTheGamesFilesAndKeepsTheUsers) {
  const std::string folder = testsupport::MakeTempDir("games") + "\\Iron Harbor";
  for (const char* name : {"IHStarter.exe", "uninstall.exe", "data\\ships.csv", "maps\\a\\b.map",
                           "gamecfg", "launch_record.txt", "Tmpdown\\game_1_2_3.tmp"}) {
    ASSERT_TRUE(testsupport::WriteFile(folder + "\\" + name, "x"));
  }
  ASSERT_TRUE(testsupport::WriteFile(folder + "\\saves\\slot1.sav", "user data"));
  // The list uses CRLF endings and forward slashes, and adds a parent path and a drive path, which
  // ReadManifest must drop.
  ASSERT_TRUE(
      testsupport::WriteFile(folder + "\\" + kManifestFile,
                             "IHStarter.exe\r\nuninstall.exe\r\ndata/ships.csv\r\nmaps/a/b.map\r\n"
                             "..\\outside.txt\r\nC:/Windows/win.ini\r\nuninstall.list\r\n"));

  const std::vector<std::string> manifest = ReadManifest(folder);
  // Accepted names keep the forward slashes they were written with; RemoveGameFiles has to find
  // the files all the same.
  EXPECT_EQ(manifest, (std::vector<std::string>{"IHStarter.exe", "uninstall.exe", "data/ships.csv",
                                                "maps/a/b.map", "uninstall.list"}));
  RemoveGameFiles(folder, manifest);
  // data goes as a whole here, because ships.csv was the only file in it. gamecfg,
  // launch_record.txt and Tmpdown go without being listed.
  for (const char* gone : {"IHStarter.exe", "uninstall.exe", "data", "maps", "gamecfg",
                           "launch_record.txt", "Tmpdown", kManifestFile}) {
    EXPECT_FALSE(Exists(folder + "\\" + gone)) << gone;
  }
  EXPECT_EQ(testsupport::ReadFile(folder + "\\saves\\slot1.sav"), "user data");

  ASSERT_TRUE(DeleteFileW(platform::DecodeUtf8(folder + "\\saves\\slot1.sav").c_str()));
  ASSERT_TRUE(RemoveDirectoryW(platform::DecodeUtf8(folder + "\\saves").c_str()));
  // Even with an empty manifest the call removes the game folder, now that saves is gone.
  RemoveGameFiles(folder, {});
  EXPECT_FALSE(Exists(folder));
}

TEST(UninstallShortcutsWinTest, RemovesOnlyLinksToThisLauncher) {
  const std::string desktop = testsupport::MakeTempDir("Desktop");
  const std::string menu = testsupport::MakeTempDir("Programs");
  const std::string launcher = "C:\\Games\\Iron Harbor\\app\\IHStarter.exe";
  platform::ShellLink ours;
  ours.target = platform::DecodeUtf8(launcher);
  ours.working_folder = L"C:\\Games\\Iron Harbor\\app";
  // The copy keeps our working folder, so a match on that field would wrongly take this link as
  // well.
  platform::ShellLink other = ours;
  other.target = L"C:\\Games\\Other\\app\\IHStarter.exe";
  // The link names the launcher in its arguments only: not ours.
  other.arguments = platform::DecodeUtf8(launcher);
  for (const auto& [path, link] : {std::make_pair(desktop + "\\Iron Harbor.lnk", ours),
                                   std::make_pair(desktop + "\\Other.lnk", other),
                                   std::make_pair(menu + "\\Iron Harbor\\Iron Harbor.lnk", ours),
                                   std::make_pair(menu + "\\Other\\Other.lnk", other)}) {
    // Creates the menu subfolders. For the desktop links the folder already exists and the call
    // fails, so its result is ignored; a folder that is really missing shows up in the write
    // below.
    CreateDirectoryW(platform::DecodeUtf8(path.substr(0, path.rfind('\\'))).c_str(), nullptr);
    ASSERT_TRUE(platform::WriteShellLink(platform::DecodeUtf8(path), link)) << path;
  }

  // Folder names compare without regard to case, as the system's do.
  const std::vector<std::string> removed =
      RemoveShortcuts("c:\\games\\IRON HARBOR\\app\\ihstarter.exe", {desktop, menu});
  // Two links plus the menu's Iron Harbor folder, empty once its link is gone.
  EXPECT_EQ(removed.size(), 3u);
  EXPECT_FALSE(Exists(desktop + "\\Iron Harbor.lnk"));
  EXPECT_FALSE(Exists(menu + "\\Iron Harbor"));
  EXPECT_TRUE(Exists(desktop + "\\Other.lnk"));
  EXPECT_TRUE(Exists(menu + "\\Other\\Other.lnk"));
}

// These tests write to the current user's real registry. The product name is one that exists only
// for the test, and TearDown removes what a test created, so that neither a later run nor the
// user's settings see leftovers.
class UninstallSettingsWinTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kProduct = L"Iron Harbor Uninstall Test";
  const std::wstring uninstall_ = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const std::wstring run_ = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::wstring product_ = std::wstring(L"Software\\Microsoft\\") + kProduct;

  // GoogleTest calls this even after a failed assertion in the test body, so the keys may be
  // present or already removed; results are ignored for that reason.
  void TearDown() override {
    testsupport::RemoveSettingsKey(uninstall_ + kProduct);
    testsupport::RemoveSettingsKey(uninstall_ + kProduct + L" Other");
    testsupport::RemoveSettingsKey(product_);
    HKEY key = nullptr;
    // The Run key is shared with other programs, so the two test values are deleted one by one and
    // the key itself stays.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, run_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, kProduct);
      RegDeleteValueW(key, L"Other");
      RegCloseKey(key);
    }
  }

  // ASSERT macros need a function returning void, and they leave only this helper: after a failure
  // the test is marked failed but its body goes on.
  static void Set(const std::wstring& key_path, const std::wstring& name,
                  const std::wstring& text) {
    platform::SettingsKey key;
    ASSERT_TRUE(key.Create(key_path));
    ASSERT_TRUE(key.SetString(name, text));
  }

  static bool HasKey(const std::wstring& key_path) {
    return platform::SettingsKey().Open(key_path);
  }

  // False when the key is missing as well as when the value is.
  static bool HasValue(const std::wstring& key_path, const std::wstring& name) {
    platform::SettingsKey key;
    std::wstring text;
    return key.Open(key_path) && key.ReadString(name, &text);
  }
};

TEST_F(UninstallSettingsWinTest, RemovesThisInstallationsEntriesOnly) {
  const std::string folder = "C:\\Games\\Iron Harbor\\app";
  const std::string launcher = folder + "\\IHStarter.exe";
  // The trailing backslash is absent from folder, so the comparison has to ignore it.
  Set(uninstall_ + kProduct, L"InstallLocation", L"C:\\Games\\Iron Harbor\\app\\");
  Set(uninstall_ + kProduct, L"DisplayName", kProduct);
  // This key's name begins with the whole product name, so matching by prefix would delete it too.
  Set(uninstall_ + kProduct + L" Other", L"InstallLocation", L"C:\\Games\\Other\\app\\");
  // The quotes and the argument after the path mean the value is not equal to the launcher path,
  // only contains it.
  Set(run_, kProduct, L"\"C:\\Games\\Iron Harbor\\app\\IHStarter.exe\"   /auto_start=1 ");
  Set(run_, L"Other", L"\"C:\\Games\\Other\\app\\IHStarter.exe\"");
  Set(product_ + L"\\adsdata", L"ad_id", L"7");
  const std::string product = platform::EncodeUtf8(kProduct);

  // Another folder's installation of the same product is not ours to remove.
  EXPECT_TRUE(
      RemoveSettingsEntries("", product, "D:\\elsewhere", "D:\\elsewhere\\IHStarter.exe").empty());
  // Both places must survive the refused call: the Uninstall key is guarded by its folder, the Run
  // value by the launcher path.
  EXPECT_TRUE(HasKey(uninstall_ + kProduct));
  EXPECT_TRUE(HasValue(run_, kProduct));

  // The Uninstall key, adsdata and the Run value. The product key also goes, because adsdata was
  // all it held, but it is not counted.
  EXPECT_EQ(RemoveSettingsEntries("", product, folder, launcher).size(), 3u);
  EXPECT_FALSE(HasKey(uninstall_ + kProduct));
  EXPECT_FALSE(HasKey(product_)) << "the product key is left empty";
  EXPECT_FALSE(HasValue(run_, kProduct));
  EXPECT_TRUE(HasKey(uninstall_ + kProduct + L" Other"));
  EXPECT_TRUE(HasValue(run_, L"Other"));
}

}  // namespace
}  // namespace demo
