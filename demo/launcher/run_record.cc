/*
 * Turns one launcher start into a text block, passing the working folder and arguments through
 * Escape; utc_time goes in as given, so it must hold no line break.
 */
#include "run_record.h"

namespace demo {
namespace {

std::string Escape(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    // Doubling backslashes keeps the escapes unambiguous: a real line break becomes \n, a typed
    // backslash and n becomes \\n.
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string FormatRunRecord(const std::string& utc_time, long pid, const std::string& cwd,
                            const std::vector<std::string>& arguments) {
  std::string block = "run " + utc_time + " pid " + std::to_string(pid) + "\n";
  block += "cwd " + Escape(cwd) + "\n";
  for (const std::string& argument : arguments) block += "arg " + Escape(argument) + "\n";
  block += "end\n";
  return block;
}

}  // namespace demo
