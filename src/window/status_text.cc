/*
 * Builds the strings and the bar width of the installer's progress display from its arguments
 * alone, keeping no state. Stage texts go through the caller's lookup, and numbers through the
 * shared formatting helpers.
 */
#include "window/status_text.h"

#include <algorithm>

#include "util/text_convert.h"
#include "util/text_format.h"

std::wstring StageStatusText(int stage, const std::wstring& code, const TextOfKey& text_of_key) {
  switch (stage) {
    case 0:
      return text_of_key(L"Initializing...");
    case 1:
      return text_of_key(L"Downloading...");
    case 2:
      return text_of_key(L"Installing...");
    case 3:
      return text_of_key(L"Installation completed.");
    case 4:
      return text_of_key(L"Failed...") + code;
    case 5:
      return text_of_key(L"Reconnecting...");
    default:
      return text_of_key(L"INITIALIZING\u2026");
  }
}

std::wstring DownloadStatusLine(const std::wstring& status_text, int64_t received, int64_t total) {
  return status_text + FormatWideString(L"  %s / %s", FormatByteSize(received).c_str(),
                                        FormatByteSize(total).c_str());
}

std::wstring PercentLine(const std::wstring& lead, int percent) {
  return FormatWideString(L"%s    %d%%", lead.c_str(), percent);
}

std::wstring IdlePercentLine(int percent) { return PercentLine(std::wstring(15, L' '), percent); }

std::wstring SpeedText(double bytes_per_second) {
  return AnsiToWide(FormatSpeed(bytes_per_second));
}

int ProgressBarWidth(int percent) {
  // Dividing by 100.0 keeps the fraction: 42 gives 386.4, which the cast cuts to 386. The clamp
  // works on the double before the cast, because a percent such as 2147483647 gives a width that
  // int cannot hold.
  const double width = percent / 100.0 * kProgressTrackWidth;
  return static_cast<int>(std::clamp(width, 0.0, static_cast<double>(kProgressTrackWidth)));
}
