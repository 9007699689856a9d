/*
 * Edits an INI file as a list of lines held in memory, so that lines a write does not touch go
 * back as they were. Both public calls load the file with ReadLines, find the header with
 * FindSection, bound the section with SectionEnd and compare key names up to there. A write then
 * replaces or adds the entry and hands the whole list to WriteLines, which fills a temporary file
 * beside the target and renames it over. No lock is held between the read and the rename.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/descriptor_io.h"
#include "platform/ini_profile.h"
#include "platform/native_path.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// The ending is kept per line because one file may mix both kinds; joining text and ending of all
// lines gives the file back.
struct Line {
  std::string text;    // without its line end
  std::string ending;  // "\n", "\r\n" or "" for a last line without one
};

std::string Trim(const std::string& s) {
  std::size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  std::size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

bool SameName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

// The section name of a header line, or false when the line is not one.
bool SectionOf(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  std::size_t close = t.find(']');
  // Text after the "]" is ignored: "[General] x" still names General.
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// The first "=" splits the line, so "sdkExe=a b=c" has the key "sdkExe". A comment holding "="
// yields a key too, but with its marker: "; a=b" gives "; a".
bool KeyOf(const std::string& line, std::string* key) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  return true;
}

bool ReadLines(const std::string& path, std::vector<Line>* lines, bool* exists) {
  // A link in the file's place is not ours to read: it counts as no file,
  // and the write renames a new file over it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  *exists = fd >= 0;
  // True with `exists` false means "no file", which a write treats as empty content; any other
  // error stops the write before it can replace a file it could not read.
  if (fd < 0) return errno == ENOENT || errno == ELOOP;
  std::string data;
  if (!ReadAllFromDescriptor(fd, &data)) {
    close(fd);
    return false;
  }
  close(fd);
  std::size_t start = 0;
  // A final "\n" adds no empty line: "a\nb\n" and "a\nb" both give two lines, the second with an
  // empty ending in the latter case.
  while (start < data.size()) {
    std::size_t nl = data.find('\n', start);
    Line line;
    if (nl == std::string::npos) {
      line.text = data.substr(start);
      start = data.size();
    } else {
      line.text = data.substr(start, nl - start);
      line.ending = "\n";
      start = nl + 1;
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.ending = "\r\n";
      }
    }
    lines->push_back(line);
  }
  return true;
}

// Index of the header of `section`, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, const std::string& section) {
  std::string name;
  // The first match wins; keys under a later header of the same name are not looked at.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (SectionOf(lines[i].text, &name) && SameName(name, section)) return i;
  }
  return lines.size();
}

// One past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  std::string name;
  std::size_t end = header + 1;
  while (end < lines.size() && !SectionOf(lines[end].text, &name)) ++end;
  return end;
}

bool WriteLines(const std::string& path, const std::vector<Line>& lines, bool existed) {
  std::string data;
  for (const Line& line : lines) data += line.text + line.ending;
  mode_t mode = 0644;
  struct stat st;
  if (existed && lstat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // A new file gets 0644 through the umask, which open() applies for us.
  static std::atomic<unsigned> counter{0};
  // Same folder as the target, because rename() cannot cross file systems. The process id and the
  // counter keep the names of concurrent writers apart, and O_EXCL refuses a name that is already
  // taken.
  std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // open() has cut the mode by the umask, so an existing file's bits are set again: 0666 under
  // umask 022 would otherwise become 0644.
  bool ok = !existed || fchmod(fd, mode) == 0;
  ok = ok && WriteAllToDescriptor(fd, data.data(), data.size());
  // close() stands first so that it runs even after a failed write; its own error counts as a
  // failure too.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool ValidName(const std::string& name, char forbidden) {
  return !Trim(name).empty() && name.find_first_of("\r\n") == std::string::npos &&
         name.find(forbidden) == std::string::npos;
}

}  // namespace

bool WriteIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value) {
  std::string path = ToNativePath(file);
  std::string section8 = EncodeUtf8(section), key8 = EncodeUtf8(key), value8 = EncodeUtf8(value);
  // A line break in the value would start a new line, which later reads could take for another key
  // or header.
  if (path.empty() || !ValidName(section8, ']') || !ValidName(key8, '=') ||
      value8.find_first_of("\r\n") != std::string::npos) {
    return false;
  }
  std::vector<Line> lines;
  bool existed = false;
  if (!ReadLines(path, &lines, &existed)) return false;
  // New lines follow the file's own line ends.
  std::string ending = (!lines.empty() && lines[0].ending == "\r\n") ? "\r\n" : "\n";
  Line entry{Trim(key8) + "=" + value8, ending};

  std::size_t header = FindSection(lines, Trim(section8));
  if (header == lines.size()) {
    // Without this, a last line "x=y" would run into the new header as "x=y[General]".
    if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = ending;
    lines.push_back(Line{"[" + Trim(section8) + "]", ending});
    lines.push_back(entry);
    return WriteLines(path, lines, existed);
  }
  std::size_t end = SectionEnd(lines, header);
  std::string name;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (KeyOf(lines[i].text, &name) && SameName(name, Trim(key8))) {
      // The replaced line's own ending stays, even an empty one at the end of the file.
      entry.ending = lines[i].ending;
      lines[i] = entry;
      return WriteLines(path, lines, existed);
    }
  }
  // After the section's last non-blank line, so blank separators stay last.
  std::size_t at = end;
  while (at > header + 1 && Trim(lines[at - 1].text).empty()) --at;
  // `at` never goes below header + 1, so at - 1 is valid. With "[General]", "ver=1", "" and
  // "[Other]", end is 3 and `at` stops at 2: the entry lands between "ver=1" and the blank line.
  if (lines[at - 1].ending.empty()) lines[at - 1].ending = ending;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
  return WriteLines(path, lines, existed);
}

// `value` is set only on success. The text after "=" is not trimmed, so "ver = 1" reads as " 1".
bool ReadIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::wstring* value) {
  std::vector<Line> lines;
  bool existed = false;
  if (!ReadLines(ToNativePath(file), &lines, &existed) || !existed) return false;
  std::size_t header = FindSection(lines, Trim(EncodeUtf8(section)));
  if (header == lines.size()) return false;
  std::size_t end = SectionEnd(lines, header);
  std::string name;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (KeyOf(lines[i].text, &name) && SameName(name, Trim(EncodeUtf8(key)))) {
      *value = DecodeUtf8(lines[i].text.substr(lines[i].text.find('=') + 1));
      return true;
    }
  }
  return false;
}

}  // namespace platform
