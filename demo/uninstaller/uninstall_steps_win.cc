// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <cwctype>
#include <functional>

#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/shell_link.h"
#include "platform/utf8.h"
#include "uninstall_steps.h"

namespace demo {
namespace {

// Ends in a separator so that a product name can be appended directly.
const wchar_t kUninstallKeys[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// A path in one form for comparing: "\" separators, no trailing separator,
// lower case (Windows file names compare without regard to case).
std::wstring NormalPath(std::wstring path) {
  // Separators are converted first so that a trailing "/" is stripped too: "C:/Games/App/" becomes
  // "c:\games\app". The length limit of 3 keeps the separator of a drive root such as "C:\".
  std::replace(path.begin(), path.end(), L'/', L'\\');
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return Lower(path);
}

// The length test keeps the substr start in range and rejects a name that is nothing but ".lnk".
bool EndsWithLink(const std::wstring& name) {
  return name.size() > 4 && Lower(name.substr(name.size() - 4)) == L".lnk";
}

// Only the target is compared, so a link that mentions the launcher in its arguments does not
// match. A link that cannot be read does not match either.
bool LinkRuns(const std::wstring& link_path, const std::wstring& launcher_path) {
  platform::ShellLink link;
  return platform::ReadShellLink(link_path, &link) &&
         NormalPath(link.target) == NormalPath(launcher_path);
}

void ForEachEntry(const std::wstring& folder,
                  const std::function<void(const std::wstring& path, bool is_directory)>& visit) {
  // The listing is finished before the first visit, because visitors delete entries of the folder
  // being listed. Sorting also gives callers a fixed order.
  std::vector<std::pair<std::wstring, bool>> entries;
  platform::ListDirectory(folder,
                          [&entries](const std::wstring& name, bool is_directory, bool is_link) {
                            // A link to a directory is passed on as a non-directory, so
                            // RemoveShortcuts does not descend through it into another tree.
                            entries.emplace_back(name, is_directory && !is_link);
                          });
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries) visit(folder + L"\\" + entry.first, entry.second);
}

// The string value `name` of HKEY_CURRENT_USER\`key`; empty when missing.
std::wstring ReadValue(const std::wstring& key, const std::wstring& name) {
  platform::SettingsKey settings;
  std::wstring value;
  if (!settings.Open(key) || !settings.ReadString(name, &value)) value.clear();
  return value;
}

// Removes `key` with its values and subkeys. False when it did not exist
// or could not be removed.
bool DeleteKeyTree(const std::wstring& key) {
  if (RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()) != ERROR_SUCCESS) return false;
  // Some systems leave the emptied key itself.
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  return true;
}

// Removes `key` when it holds neither values nor subkeys.
void DeleteKeyIfEmpty(const std::wstring& key) {
  HKEY handle = nullptr;
  // The handle serves only to count the contents; the deletion below goes by name, after the
  // handle is closed.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
  DWORD subkeys = 0, values = 0;
  const bool empty =
      RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                       nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys == 0 && values == 0;
  RegCloseKey(handle);
  if (empty) RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace

// Looks at each folder and one level of subfolders, no deeper. The result lists deleted links and,
// with a trailing backslash, deleted subfolders.
std::vector<std::string> RemoveShortcuts(const std::string& launcher_path,
                                         const std::vector<std::string>& folders) {
  const std::wstring launcher = platform::DecodeUtf8(launcher_path);
  std::vector<std::string> removed;
  // The checks run from cheap to final: the extension, then the link's target, then the deletion.
  // A link that could not be deleted is not reported.
  auto remove_link = [&](const std::wstring& path) {
    if (EndsWithLink(path) && LinkRuns(path, launcher) && platform::RemoveFile(path)) {
      removed.push_back(platform::EncodeUtf8(path));
      return true;
    }
    return false;
  };
  for (const std::string& folder : folders) {
    ForEachEntry(platform::DecodeUtf8(folder), [&](const std::wstring& path, bool is_directory) {
      if (!is_directory) {
        remove_link(path);
        return;
      }
      bool removed_here = false;
      ForEachEntry(path, [&](const std::wstring& inner, bool inner_is_directory) {
        if (!inner_is_directory && remove_link(inner)) removed_here = true;
      });
      // A subfolder is tried only if one of our links was deleted from it, so one that was already
      // empty stays. Other content in it makes the removal fail, and the folder is kept.
      if (removed_here && platform::RemoveEmptyDirectory(path)) {
        removed.push_back(platform::EncodeUtf8(path) + "\\");
      }
    });
  }
  return removed;
}

// The first parameter, the settings file's path, is unused here because the entries live in the
// registry.
std::vector<std::string> RemoveSettingsEntries(const std::string&, const std::string& product,
                                               const std::string& folder,
                                               const std::string& launcher_path) {
  std::vector<std::string> removed;
  const std::wstring name = platform::DecodeUtf8(product);
  // An empty name would make uninstall_key the parent of all products' entries, and DeleteKeyTree
  // would remove them all. A backslash would let the name reach a different level of the registry.
  if (name.empty() || name.find(L'\\') != std::wstring::npos) return removed;
  const std::wstring uninstall_key = kUninstallKeys + name;
  const std::wstring location = ReadValue(uninstall_key, L"InstallLocation");
  // The recorded location must match this folder; otherwise the key belongs to another
  // installation of the product, and its adsdata stays as well.
  if (!location.empty() && NormalPath(location) == NormalPath(platform::DecodeUtf8(folder))) {
    if (DeleteKeyTree(uninstall_key))
      removed.push_back("HKCU\\" + platform::EncodeUtf8(uninstall_key));
    const std::wstring product_key = L"Software\\Microsoft\\" + name;
    if (DeleteKeyTree(product_key + L"\\adsdata")) {
      removed.push_back("HKCU\\" + platform::EncodeUtf8(product_key) + "\\adsdata");
    }
    // Runs after adsdata is gone, and keeps the product key if anything else is stored there. This
    // removal is not added to the result.
    DeleteKeyIfEmpty(product_key);
  }
  // Judged by the launcher path alone, so the Run value can go even when the Uninstall key is
  // missing or names another folder. The value is a command line with quotes and arguments, hence
  // a substring search instead of a comparison.
  const std::wstring run = ReadValue(kRunKey, name);
  if (!run.empty() &&
      Lower(run).find(Lower(platform::DecodeUtf8(launcher_path))) != std::wstring::npos) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      if (RegDeleteValueW(key, name.c_str()) == ERROR_SUCCESS) {
        removed.push_back("HKCU\\" + platform::EncodeUtf8(kRunKey) + "\\" + product);
      }
      RegCloseKey(key);
    }
  }
  return removed;
}

}  // namespace demo
