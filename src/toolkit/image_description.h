// A picture description of the skin: "file='img_back' source='0,0,920,423'
// dest='0,0,16,16'" (spaces around "=" allowed), or a bare picture id / path.
#pragma once

#include <string>

#include "toolkit/ui_types.h"

namespace toolkit {

struct ImageDescription {
  std::wstring file;  // picture id of the resource list, or a package path
  bool has_source = false;
  UiRect source;  // part of the picture drawn; the whole picture if unset
  bool has_dest = false;
  UiRect dest;  // where, relative to the control; the whole control if unset

  bool empty() const { return file.empty(); }
};

// Parses a description. Returns false, leaving `*description` unchanged, when a
// rectangle does not parse or no file is named; an empty text gives an empty
// description and true (no picture).
bool ParseImageDescription(const std::wstring& text, ImageDescription* description);

}  // namespace toolkit
