#include "install/autostart_entry.h"

#include "platform/native_path.h"
#include "platform/user_folders.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/shortcut.h"
#include "util/text_convert.h"
#include "util/url_encode.h"

namespace {

std::wstring AutostartFolder() { return platform::AutostartEntriesFolder(); }

// A file name from any text: URL encoding leaves no separator and no "..".
std::wstring EntryFileName(const std::wstring& name) {
  return Utf8ToWide(UrlEncode(WideToUtf8(name))) + platform::kLinkExtension;
}

}  // namespace

std::wstring AutostartEntryPath(const std::wstring& name) {
  return AutostartFolder() + platform::kPathSeparator + EntryFileName(name);
}

bool WriteAutostartEntry(const std::wstring& name, const std::wstring& target,
                         const std::wstring& arguments) {
  const std::wstring folder = AutostartFolder();
  // Where the Run value itself starts programs, there is nothing to write.
  if (folder.empty()) return true;
  if (!IsDirectory(folder)) CreateDirectoryPath(folder);
  const std::wstring file_name = EntryFileName(name);
  const std::wstring working_folder = GetParentFolder(target);
  return CreateShortcut(target.c_str(), folder.c_str(), file_name.c_str(), working_folder.c_str(),
                        arguments.c_str(), nullptr, 0, name.c_str(), 1);
}
