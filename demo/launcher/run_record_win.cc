#include <windows.h>

#include "platform/utf8.h"
#include "run_record.h"

namespace demo {

bool AppendRunRecord(const std::string& folder, const std::string& block) {
  const std::wstring path = platform::DecodeUtf8(folder + "\\" + kRunRecordFile);
  // Append-only access: every write goes to the end of the file, so two
  // launchers started at once never interleave their blocks.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  return wrote && closed && written == block.size();
}

}  // namespace demo
