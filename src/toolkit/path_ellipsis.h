// Shortening a long path for a one-line label the way file dialogs do: the
// middle folders give way to "…", so that the start (the drive or root and
// the first folder) and the last folders, which say most about where the
// files go, stay readable. Pure functions; any thread.
#pragma once

#include <functional>
#include <string>

namespace toolkit {

// The width a text takes when drawn (any unit, as long as `max_width` uses
// the same).
using TextWidth = std::function<int(const std::wstring& text)>;

// `path` when it fits in `max_width`. Otherwise the start, "…", a separator
// and as many of the last folders as fit, whole. What gives way first: the
// middle folders, then the first folder of the start, then the folder before
// the last: "/home/…/share/Iron Harbor/app/", "/home/…/Iron Harbor/app/",
// "/…/Iron Harbor/app/", "/home/…/app/", "/…/app/". When not even that fits
// the result is "…", a separator and the last folder, and the caller's
// drawing shortens that further. A path of one folder is returned as it is.
// Both "/" and "\" separate folders; the separator after "…" is the one
// the path uses there.
std::wstring ShortenPathInMiddle(const std::wstring& path, int max_width,
                                 const TextWidth& width_of);

}  // namespace toolkit
