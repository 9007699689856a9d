// The record the demo launcher keeps of each start: when, with which
// arguments and in which working folder, so a person or a script can see
// how the installer started the game.
//
// The file "launch_record.txt" beside the launcher gets one block per start:
//   run <UTC time> pid <pid>
//   cwd <working folder>
//   arg <argument>          (one line per argument after the program name)
//   end
// Backslashes and line breaks inside a value are written as "\\", "\n" and
// "\r", so every value stays on its line.
#pragma once

#include <string>
#include <vector>

namespace demo {

constexpr const char kRunRecordFile[] = "launch_record.txt";

// The block for one start (with its final line end).
std::string FormatRunRecord(const std::string& utc_time, long pid, const std::string& cwd,
                            const std::vector<std::string>& arguments);

// Appends `block` to the record file in `folder`. False when it cannot be
// written. Blocking.
bool AppendRunRecord(const std::string& folder, const std::string& block);

}  // namespace demo
