// printf-style formatting and the size and speed texts of the installer
// window. Stateless and thread-safe; they rely on LC_NUMERIC being "C"
// (the decimal separator is "."), which the entry point sets up.
#pragma once

#include <cstdint>
#include <string>

// Longest result of FormatString and FormatWideString, in characters; longer
// output is cut there without notice.
constexpr std::size_t kMaxFormattedLength = 4095;

// Narrow printf: "%s" takes a narrow (char*) string. Never fails: an invalid
// format gives whatever was produced before the fault (possibly empty).
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Wide printf: "%s" takes a wide (wchar_t*) string, as "%ls" does; "%hs"
// takes a narrow one. Output is cut at kMaxFormattedLength characters, never
// an error.
std::wstring FormatWideString(const wchar_t* format, ...);

// Byte count as the window shows it: mebibytes with two decimals ("0.50MB"),
// or gibibytes when above 1024.000001 MB ("1.00GB"). Computed in single
// precision, so exactly 1 GiB gives "1024.00MB".
std::wstring FormatByteSize(int64_t bytes);

// Transfer rate in bytes per second as "<value with one decimal><unit>/S",
// units "byte", "KB", "M", "G" (e.g. "1.5M/S"). Empty for a rate of 0 or less.
std::string FormatSpeed(double bytes_per_second);
