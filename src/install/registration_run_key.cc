#include "install/autostart_entry.h"
#include "install/registration.h"

namespace registration {

namespace {

const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

bool WriteRunKey(const std::wstring& name, const std::wstring& target,
                 const std::wstring& arguments) {
  platform::SettingsKey key;
  if (!key.Create(kRunKey)) return false;
  const std::wstring data = L"\"" + WithNativeSeparators(target) + L"\"  " + arguments;
  bool written = WriteSettingString(key, name.c_str(), data.c_str());
  // The value alone starts nothing here; the desktop's autostart entry does.
  bool started = WriteAutostartEntry(name, WithNativeSeparators(target), arguments);
  return written && started;
}

}  // namespace registration
