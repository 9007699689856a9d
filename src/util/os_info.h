// Operating-system description for the package-info request ("os" value):
// a version name from a bit set of known versions plus the bitness, e.g.
// "Win7_64"; on POSIX the version flags are 0, so the text is "_64" or "_32".
// Stateless; may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system_info.h"

// One bit per known version name, in the order OsNameFromFlags joins them.
enum OsVersionFlag : uint32_t {
  kOsWin2000 = 1,        // "2000"
  kOsWin2000Server = 2,  // "2000Server"
  kOsWinXP = 4,          // "XP"
  kOsWin2003 = 8,        // "2003"
  kOsWinVista = 16,      // "Vista"
  kOsWin2008 = 32,       // "2008"
  kOsWin7 = 64,          // "Win7"
  kOsWin8 = 128,         // "Win8" (named, never detected)
  kOsWin10 = 256,        // "Win10"
};

using OsVersionRecord = platform::OsVersionRecord;

// The version flag (one bit at most) a version record stands for; 0 when the
// version is not recognised or not of the NT family.
uint32_t OsVersionFlagsFromRecord(const OsVersionRecord& record);

// Version flags of the running system (0 on POSIX: not an NT system).
uint32_t GetOsVersionFlags();

// Names of all set bits in table order, joined by "/"; empty for 0.
std::wstring OsNameFromFlags(uint32_t flags);

// Bitness of the operating system (not of this process): L"64" or L"32".
std::wstring GetSystemBits();

// OsNameFromFlags(flags), then "_" and `bits` when `bits` is not empty.
std::wstring GetOsName(uint32_t flags, const std::wstring& bits);
