/*
 * Checks the resource manager against real inputs made at test time: ZIP archives, loose files in
 * a temporary folder, resource lists and language JSON. The manager is one shared instance, so the
 * fixture resets it before and after each test. Archive tests describe entries, turn them into
 * bytes with minizip, hand the manager a pointer into a fixture member and then read back by path.
 * A failed read becomes a marker string, which lets one comparison check both the result and the
 * output buffer.
 */
#include "toolkit/resource_manager.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/native_path.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace toolkit {
namespace {

struct Entry {
  std::string name;
  std::string data;
  // False stores the bytes as they are, which lets a test find and alter a data byte by its
  // offset.
  bool deflate = true;
  const char* password = nullptr;  // traditional PKWARE encryption when set
};

// Builds a real ZIP archive with minizip's writer and returns its bytes.
std::string MakeZip(const std::vector<Entry>& entries) {
  // minizip writes to a named file here, so the archive goes through the disk and comes back as a
  // string.
  std::string path = testsupport::MakeTempDir("zip") + "/package.zip";
  zipFile zip = zipOpen64(path.c_str(), 0);
  // EXPECT rather than ASSERT, because fatal gtest assertions need a function that returns void.
  EXPECT_NE(zip, nullptr);
  for (const Entry& entry : entries) {
    zip_fileinfo info{};
    // Encryption puts a check value taken from the plain data's CRC into a header ahead of the
    // data, so the CRC must be known before the entry is opened.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                      static_cast<uInt>(entry.data.size()));
    // Negative window bits give raw deflate without the zlib header, as ZIP entries need. Method 0
    // stores the data instead.
    EXPECT_EQ(ZIP_OK, zipOpenNewFileInZip3_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr,
                                              0, nullptr, entry.deflate ? Z_DEFLATED : 0,
                                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                              Z_DEFAULT_STRATEGY, entry.password, crc, 0));
    EXPECT_EQ(ZIP_OK, zipWriteInFileInZip(zip, entry.data.data(),
                                          static_cast<unsigned>(entry.data.size())));
    EXPECT_EQ(ZIP_OK, zipCloseFileInZip(zip));
  }
  // Closing writes the central directory, so the file is no complete archive until this has
  // succeeded.
  EXPECT_EQ(ZIP_OK, zipClose(zip, nullptr));
  return testsupport::ReadFile(path);
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { manager().Reset(); }
  // Runs before the fixture's members are destroyed, so the reset comes while package_ still
  // exists.
  void TearDown() override { manager().Reset(); }
  static CResourceManager& manager() { return CResourceManager::GetInstance(); }

  // Keeps the archive alive as long as the manager reads from it.
  void UsePackage(const std::vector<Entry>& entries, const std::string& password = "quenta") {
    package_ = MakeZip(entries);
    manager().SetResourceType(kResourceTypeZipMemory);
    // The manager gets a pointer and a size into package_, so the string must not be changed or
    // freed while the package is in use.
    ASSERT_TRUE(manager().SetResourceZip(package_.data(), package_.size(), password));
  }

  std::string Read(const std::wstring& path) {
    std::string bytes = "stale";
    return manager().ReadFile(path, &bytes) ? bytes : "<none:" + bytes + ">";
  }

  std::string package_;
};

TEST_F(ResourceManagerTest, ReadsStoredAndDeflatedEntriesFromMemory) {
  // Larger than deflate's 32 KB window. Every seventh byte is replaced (a, h, o, v, c and so on),
  // so the data is not one long run of a single character.
  std::string big(200000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  UsePackage({{"config.ini", "[General]\nop_id=1\n", false},
              {"img/back_img.png", big, true},
              {"language/ru/lang.js", "{\"Change\":\"Изменить\"}", true},
              {"empty.txt", "", true}});

  EXPECT_EQ(Read(L"config.ini"), "[General]\nop_id=1\n");
  // Compared inside EXPECT_TRUE so that a failure does not print 200000 bytes twice.
  EXPECT_TRUE(Read(L"img/back_img.png") == big);
  EXPECT_TRUE(Read(L"img\\back_img.png") == big);  // "\" separated paths from skins
  EXPECT_EQ(Read(L"language/ru/lang.js"), "{\"Change\":\"Изменить\"}");
  // An empty entry is a successful read of no bytes, unlike the missing entry below, which gives
  // the marker.
  EXPECT_EQ(Read(L"empty.txt"), "");
  EXPECT_EQ(Read(L"missing.txt"), "<none:>");
  // Entry names are matched with their case.
  EXPECT_EQ(Read(L"CONFIG.INI"), "<none:>");
  EXPECT_EQ(Read(L""), "<none:>");
}

// Debian's minizip is built without decryption: an encrypted entry is
// reported unreadable (never handed out as scrambled bytes), and a password
// set for the package must not disturb plain entries.
TEST_F(ResourceManagerTest, PasswordLeavesPlainEntriesReadableAndEncryptedOnesFail) {
  std::vector<Entry> entries = {{"plain.txt", "open"}, {"secret.txt", "inside", true, "quenta"}};
  // The first password is the one the entry was written with, so its failed read cannot come from
  // a mismatch.
  for (const char* password : {"quenta", "", "wrong!"}) {
    UsePackage(entries, password);
    EXPECT_EQ(Read(L"plain.txt"), "open") << password;
    EXPECT_EQ(Read(L"secret.txt"), "<none:>") << password;
  }
}

TEST_F(ResourceManagerTest, RejectsMissingOrBrokenPackages) {
  // Begins with the signature of a local file header, so looking at the first four bytes alone
  // would accept it. There is no central directory behind it.
  std::string garbage = "PK\x03\x04 not really a zip archive";
  // A null pointer with a size and a good pointer without one are tried separately, as each must
  // be refused by itself.
  EXPECT_FALSE(manager().SetResourceZip(nullptr, 10, "quenta"));
  EXPECT_FALSE(manager().SetResourceZip(garbage.data(), 0, "quenta"));
  EXPECT_FALSE(manager().SetResourceZip(garbage.data(), garbage.size(), "quenta"));
  EXPECT_FALSE(manager().HasResourceZip());
  manager().SetResourceType(kResourceTypeZipMemory);
  // ZIP mode without a package makes reads fail; it does not fall back to other sources.
  EXPECT_EQ(Read(L"config.ini"), "<none:>");
  EXPECT_FALSE(manager().LoadResourceList());
}

TEST_F(ResourceManagerTest, DamagedEntryDataIsAFailureNotGarbage) {
  std::string text(5000, 'q');
  // Stored, so each data byte sits at a fixed place: 30 + 5 for "a.txt" + 100 is index 135.
  // Changing that one letter leaves the sizes and the directory intact, so the archive still opens
  // and only the entry's CRC gives the damage away.
  package_ = MakeZip({{"a.txt", text, false}});
  // Stored data starts after the 30-byte local header and the name.
  package_[30 + 5 + 100] = 'Z';
  manager().SetResourceType(kResourceTypeZipMemory);
  ASSERT_TRUE(manager().SetResourceZip(package_.data(), package_.size(), ""));
  EXPECT_EQ(Read(L"a.txt"), "<none:>");
}

TEST_F(ResourceManagerTest, ResourceListFillsImageAndFileTables) {
  UsePackage({{"res.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Res>\n"
               "  <Image id=\"img_back\" path=\"img/back_img.png\"/>\n"
               "  <Xml id=\"XML_CONFIG_INI\" path=\"config.ini\"/>\n"
               "  <Xml id=\"de\" path=\"language/de/lang.js\"/>\n"
               "  <Xml id=\"de\" path=\"language/de2/lang.js\"/>\n"
               "  <Xml path=\"no-id.txt\"/>\n"
               "  <Font id=\"f\" path=\"font.ttf\"/>\n"
               "</Res>\n"}});
  ASSERT_TRUE(manager().LoadResourceList(L"res.xml"));
  EXPECT_EQ(manager().GetImagePath(L"img_back"), L"img/back_img.png");
  EXPECT_EQ(manager().GetFilePath(L"XML_CONFIG_INI"), L"config.ini");
  // The id "de" is listed twice and the later path replaces the earlier one.
  EXPECT_EQ(manager().GetFilePath(L"de"), L"language/de2/lang.js");
  // Pictures and files are separate tables; other elements are not entries.
  EXPECT_EQ(manager().GetFilePath(L"img_back"), L"");
  EXPECT_EQ(manager().GetImagePath(L"XML_CONFIG_INI"), L"");
  EXPECT_EQ(manager().GetFilePath(L"f"), L"");
  EXPECT_EQ(manager().GetFilePath(L"xml_config_ini"), L"");
}

TEST_F(ResourceManagerTest, UnusableResourceListKeepsTheTables) {
  // The two bad lists each hold a well-formed entry, one before a missing end tag and one under
  // the wrong root. Looking up "b" and "c" afterwards shows that nothing is taken over from a list
  // that is refused.
  UsePackage({{"res.xml", "<Res><Xml id=\"a\" path=\"a.txt\"/></Res>"},
              {"broken.xml", "<Res><Xml id=\"b\" path=\"b.txt\"/>"},
              {"other.xml", "<Other><Xml id=\"c\" path=\"c.txt\"/></Other>"}});
  // Without an argument the list is read from res.xml, the one entry here that defines "a".
  ASSERT_TRUE(manager().LoadResourceList());
  EXPECT_FALSE(manager().LoadResourceList(L"broken.xml"));
  EXPECT_FALSE(manager().LoadResourceList(L"other.xml"));
  EXPECT_FALSE(manager().LoadResourceList(L"missing.xml"));
  EXPECT_EQ(manager().GetFilePath(L"a"), L"a.txt");
  EXPECT_EQ(manager().GetFilePath(L"b"), L"");
  EXPECT_EQ(manager().GetFilePath(L"c"), L"");
}

TEST_F(ResourceManagerTest, LanguageTableRules) {
  std::string json = R"({
    "Change": "Ändern",
    "Number": 42,
    "Empty": "",
    "Null": null,
    "Object": {"a": "b"},
    "": "nameless",
    "Twice": "first",
    "Twice": "second",
    "Arabic": "فشل التثبيت."
  })";
  ASSERT_TRUE(manager().LoadLanguage(json.data(), json.size()));
  // A key without a usable text comes back as itself: numbers, null, objects and empty strings all
  // count as unusable. The empty key gives an empty text although the JSON names one, and of two
  // equal keys the later wins.
  struct Case {
    const wchar_t* key;
    const wchar_t* text;
  } cases[] = {
      {L"Change", L"Ändern"},
      {L"Number", L"Number"},
      {L"Empty", L"Empty"},
      {L"Null", L"Null"},
      {L"Object", L"Object"},
      {L"", L""},
      {L"Twice", L"second"},
      {L"Missing key", L"Missing key"},
      {L"change", L"change"},
      {L"Arabic", L"فشل التثبيت."},
      {L"C:/Games/Iron Harbor/", L"C:/Games/Iron Harbor/"},
  };
  for (const Case& c : cases) EXPECT_EQ(manager().GetText(c.key), c.text) << c.key;
}

TEST_F(ResourceManagerTest, UnparsableLanguageLoadsNothing) {
  // In turn: an object that is never closed, an array, a bare string and no input at all. Valid
  // JSON is not enough; the root must be an object.
  for (std::string bad : {std::string("{\"Change\": \"Ändern\""), std::string("[\"Change\"]"),
                          std::string("\"Change\""), std::string("")}) {
    EXPECT_FALSE(manager().LoadLanguage(bad.data(), bad.size())) << bad;
    EXPECT_EQ(manager().GetText(L"Change"), L"Change") << bad;
  }
  std::string good = "{\"Change\": \"Cambiar\"}";
  ASSERT_TRUE(manager().LoadLanguage(good.data(), good.size()));
  // A complete object followed by more text fails as a whole, and the table loaded before it stays
  // in use.
  std::string later_bad = "{\"Change\": \"Ändern\"} x";
  EXPECT_FALSE(manager().LoadLanguage(later_bad.data(), later_bad.size()));
  EXPECT_EQ(manager().GetText(L"Change"), L"Cambiar");
}

TEST_F(ResourceManagerTest, LooseFilesBelowTheResourceFolder) {
  std::string folder = testsupport::MakeTempDir("skin");
  ASSERT_TRUE(testsupport::WriteFile(folder + "/xml/main_window.xml", "<Window/>"));
  // Widening byte by byte gives the right path only while the folder name is ASCII.
  manager().SetResourcePath(std::wstring(folder.begin(), folder.end()));
  EXPECT_EQ(manager().GetResourcePath().back(), platform::kPathSeparator);
  // The test sets no type itself: after the fixture's reset, giving a folder is enough to read
  // loose files.
  EXPECT_EQ(manager().GetResourceType(), kResourceTypeFile);
  EXPECT_EQ(Read(L"xml/main_window.xml"), "<Window/>");
  EXPECT_EQ(Read(L"xml\\main_window.xml"), "<Window/>");
  EXPECT_EQ(Read(L"xml/other.xml"), "<none:>");

  manager().SetResourcePath(L"");
  // No separator is added to an empty path; on Linux that would turn it into the root folder.
  EXPECT_EQ(manager().GetResourcePath(), L"");
}

TEST_F(ResourceManagerTest, ProgramFolderIsTheExecutablesFolder) {
  std::wstring folder = manager().GetInstancePath();
  // Fatal, because back() and front() need at least one character, and compare(1, ...) throws on
  // an empty string.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), platform::kPathSeparator);
  // Absolute: from the root, or from a drive's root.
  EXPECT_TRUE(folder.front() == L'/' || folder.compare(1, 2, L":\\") == 0)
      << platform::EncodeUtf8(folder);
}

}  // namespace
}  // namespace toolkit
