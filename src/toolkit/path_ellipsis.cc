#include "toolkit/path_ellipsis.h"

#include <vector>

namespace toolkit {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The path cut after each separator: "C:\", "Games\", "app\" (a last part
// without a separator is a part too).
std::vector<std::wstring> SplitAfterSeparators(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : path) {
    part += c;
    if (IsSeparator(c)) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A root of its own: "/", "\", a drive "C:\" or the empty parts of "\\".
bool IsRootPart(const std::wstring& part) {
  return part.size() == 1 || (part.size() == 3 && part[1] == L':');
}

std::wstring Join(const std::vector<std::wstring>& parts, size_t from, size_t to) {
  std::wstring joined;
  for (size_t i = from; i < to; ++i) joined += parts[i];
  return joined;
}

}  // namespace

std::wstring ShortenPathInMiddle(const std::wstring& path, int max_width,
                                 const TextWidth& width_of) {
  if (width_of(path) <= max_width) return path;
  const std::vector<std::wstring> parts = SplitAfterSeparators(path);
  if (parts.size() < 2) return path;

  size_t root_parts = 0;
  while (root_parts < parts.size() - 1 && IsRootPart(parts[root_parts])) ++root_parts;
  const std::wstring& last = parts.back();
  // The separator that follows the cut: the one the folder before the last
  // ends in.
  const wchar_t separator = parts[parts.size() - 2].back();
  const std::wstring cut = std::wstring(L"\u2026") + separator;

  // The last two parts (the product folder and the one the installer adds)
  // are kept before the start's first folder, and the start before the
  // folders between them: first the longer start with as many last parts
  // as fit, then the root alone; only then the last part by itself.
  const size_t last_two = parts.size() >= 2 ? parts.size() - 2 : 0;
  for (size_t kept_from_at_most : {last_two, parts.size() - 1}) {
    for (size_t head : {root_parts + 1, root_parts}) {
      if (head == 0) continue;
      for (size_t first_kept = head + 1; first_kept <= kept_from_at_most; ++first_kept) {
        const std::wstring candidate =
            Join(parts, 0, head) + cut + Join(parts, first_kept, parts.size());
        if (width_of(candidate) <= max_width) return candidate;
      }
    }
  }
  return cut + last;
}

}  // namespace toolkit
