#include "startup/request_url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwchar>

#include "platform/native_path.h"
#include "util/text_convert.h"

namespace {

TEST(RequestCodeTest, StemIsEncodedOrDefaulted) {
  // On POSIX the file name is read through the locale's code set.
  if (platform::kPathSeparator == L'/') ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  struct Case {
    const wchar_t* path;
    const char* code;
  } cases[] = {
      {L"/opt/g/qx_dl_installer.run", "qx_dl_installer"},
      {L"/opt/g/my setup.run", "my+setup"},
      {L"/opt/g/setup.beta.run", "setup.beta"},
      {L"/opt/g/Iron Harbor (v2)&x=1.run", "Iron+Harbor+%28v2%29%26x%3D1"},
      // POSIX only: the bytes of a UTF-8 locale (Windows encodes in its ANSI
      // code page, tested with the conversions).
      {L"/opt/g/安装.run", "%E5%AE%89%E8%A3%85"},
      {L"C:\\Games\\setup.exe", "setup"},
      {L"/opt/g/.run", ""},  // nothing between the separator and the "."
      {L"/opt/g/installer", "qx_dl_installer"},
      {L"/opt/g.d/installer", "qx_dl_installer"},  // the "." is before the separator
      {L"installer.run", "qx_dl_installer"},       // no separator
      {L"", "qx_dl_installer"},
  };
  for (const Case& c : cases) {
    const bool ascii =
        std::all_of(c.path, c.path + wcslen(c.path), [](wchar_t ch) { return ch < 0x80; });
    if (!ascii && platform::kPathSeparator != L'/') continue;
    EXPECT_EQ(RequestCode(c.path), c.code) << WideToUtf8(c.path);
  }
}

TEST(BuildRequestUrlTest, PiecesInOrder) {
  InstallConfig config;
  config.info_url = "https://packages.example.com/package/package-info";
  config.op_id = "3501";
  config.game_id = "2011502";
  const std::string client_id = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(BuildRequestUrl(config, "qx_dl_installer", "Win10_64", client_id),
            "https://packages.example.com/package/package-info?code=qx_dl_installer"
            "&op_id=3501&game_id=2011502&os=Win10_64"
            "&client_id=0123456789abcdef0123456789abcdef&c_version=1.1.0.1");

  // A branch id comes last; an address with a query still gets "?".
  config.info_url = "https://packages.example.com/info?region=eu";
  config.branch_id = "7";
  EXPECT_EQ(BuildRequestUrl(config, "my+setup", "_64", client_id),
            "https://packages.example.com/info?region=eu?code=my+setup"
            "&op_id=3501&game_id=2011502&os=_64"
            "&client_id=0123456789abcdef0123456789abcdef&c_version=1.1.0.1&branch_id=7");
}

}  // namespace
