// Builds a paint manager's controls, fonts and window attributes from skin
// XML (the `Window` element with `Font` elements and one root control).
#pragma once

#include <string>

namespace toolkit {

class CPaintManagerUI;

// Parses `xml_utf8` into `manager` (root control, fonts, window attributes).
// Controls are created through CControlFactory by their element names, their
// attributes applied in document order. Returns false, changing nothing in
// `manager`, when the XML does not parse, the root is not `Window`, there is
// no control, or an element names an unknown control class.
bool ParseSkin(const std::string& xml_utf8, CPaintManagerUI* manager);

}  // namespace toolkit
