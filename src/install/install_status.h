// What an installation reports to its window: the stages of one run and the
// failure codes sent as the text of the Failed stage.
//
// One run reports exactly one of these sequences:
//   Failed "100"                      (no package from the package-info service)
//   Failed "101"                      (the game runs from the install folder)
//   Initializing, Downloading, progress..., then Failed "102", or
//     Installing followed by one of Failed "102", Failed "103", Completed.
// While downloading, a dropped connection reports Reconnecting (its text:
// the attempt, "1" to "5"); Downloading follows once the server sends
// again, and progress goes on from where it was, or Failed "102".
// Progress comes only between Downloading and Installing, with values from
// 2 to 82.
#pragma once

enum InstallStage {
  Initializing = 0,  // package known, game not running; setting up the download
  Downloading = 1,   // the package transfer starts now
  Installing = 2,    // package received; extraction starts
  Completed = 3,     // extracted, verified and registered
  Failed = 4,        // ended without success; the text is a failure code
  Reconnecting = 5,  // the transfer broke off; waiting to continue it
};

// Failure codes (decimal digits, the text of stage Failed).
inline constexpr const wchar_t* kFailurePackageInfo = L"100";  // no package URL
inline constexpr const wchar_t* kFailureGameRunning = L"101";  // launcher runs from install folder
inline constexpr const wchar_t* kFailureDownload = L"102";     // download, digest or extraction
inline constexpr const wchar_t* kFailureVerify = L"103";       // launcher missing after extraction
