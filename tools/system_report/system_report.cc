// system_report [PACKAGE.zip]: prints what the installer learns of this
// machine (the request's client id and OS name, the interface language, the
// programs, desktop and menu folders, free space there, the libcurl build)
// and, given a package, how many entries it holds. One "name=value" line
// each. It links every library of the installer below its window, so the
// Windows builds (i686 too, which cannot run here) show that they link.
#include <curl/curl.h>

#include <cstdio>
#include <string>

#include "package/zip_archive.h"
#include "platform/ui_language.h"
#include "platform/user_folders.h"
#include "util/machine_id.h"
#include "util/os_info.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

void Print(const char* name, const std::string& value) {
  std::printf("%s=%s\n", name, value.c_str());
}

void Print(const char* name, const std::wstring& value) { Print(name, WideToUtf8(value)); }

}  // namespace

int main(int argc, char** argv) {
  Print("client_id", GetClientId());
  Print("os", GetOsName(GetOsVersionFlags(), GetSystemBits()));
  Print("ui_language", std::to_string(platform::UserInterfaceLanguageId()));
  Print("program_files", GetProgramFilesFolder());
  Print("desktop", platform::DesktopFolder());
  Print("programs_menu", platform::ProgramsMenuFolder());
  Print("free_bytes", std::to_string(GetFreeDiskSpace(GetProgramFilesFolder())));
  Print("curl", std::string(curl_version()));
  if (argc > 1) {
    ZipArchive archive;
    int64_t entries = -1;
    const bool opened = archive.Open(Utf8ToWide(argv[1])) && archive.CountEntries(&entries);
    Print("package_entries", opened ? std::to_string(entries) : std::string("unreadable"));
  }
  return 0;
}
