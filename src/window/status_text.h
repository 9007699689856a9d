// The texts and the bar width the installer window shows for the controller's
// stages and progress. Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Width in pixels of the full progress track.
constexpr int kProgressTrackWidth = 920;

// Looks a text key up in the language table (the key itself when missing).
using TextOfKey = std::function<std::wstring(const std::wstring& key)>;

// The status text for a stage: the text of the stage's key ("Initializing...",
// "Downloading...", "Installing...", "Installation completed.", "Failed...",
// "Reconnecting..."),
// and for stage 4 the failure code right after it with no separator; any
// other stage value gives the text of "INITIALIZING…". `code` is used only
// for stage 4.
std::wstring StageStatusText(int stage, const std::wstring& code, const TextOfKey& text_of_key);

// The download line: the status text, two spaces, received " / " total as
// byte sizes ("Downloading...  12.50MB / 1.20GB").
std::wstring DownloadStatusLine(const std::wstring& status_text, int64_t received, int64_t total);

// The right-hand line: `lead` (the speed text, or spaces), four spaces, the
// percentage and "%" ("3.4M/S    42%").
std::wstring PercentLine(const std::wstring& lead, int percent);

// The right-hand line while no transfer runs: fifteen spaces as the lead.
std::wstring IdlePercentLine(int percent);

// The speed lead of the right-hand line ("3.4M/S"; empty for no speed).
std::wstring SpeedText(double bytes_per_second);

// Width of the orange bar for a percentage: percent / 100 of the track,
// truncated, and never outside 0 to the track's width.
int ProgressBarWidth(int percent);
