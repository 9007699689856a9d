#include "fault_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace faults {
namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes.
uint64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0) {
      std::istringstream value(line.substr(field.size()));
      uint64_t kib = 0;
      value >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

void PutLittleEndian(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

uint64_t ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";  // resets the high-water mark to the current resident size
  clear.close();
  if (!clear) return 0;
  return StatusBytes("VmRSS:");
}

uint64_t PeakMemory() { return StatusBytes("VmHWM:"); }

bool SetDeclaredSize(std::string* zip, const std::string& name, uint32_t size) {
  std::string& bytes = *zip;
  // Local header: signature, name at +30, uncompressed size at +22.
  // Central header: signature, name at +46, uncompressed size at +24.
  int patched = 0;
  for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0) {
      PutLittleEndian(bytes, at - 30 + 22, size);
      ++patched;
    } else if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0) {
      PutLittleEndian(bytes, at - 46 + 24, size);
      ++patched;
    }
  }
  return patched == 2;
}

uint64_t LargestFileBelow(const std::string& folder) {
  uint64_t largest = 0;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && it->file_size(error) > largest) largest = it->file_size();
  }
  return largest;
}

}  // namespace faults
