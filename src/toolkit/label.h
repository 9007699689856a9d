// CLabelUI: a control that paints its text (translated through the language
// table) in one line with a font, a colour, an alignment and a padding.
// Skin attributes: font (a font id of the skin), textcolor, align (left,
// center, right), textpadding ("l,t,r,b"), pathellipsis ("true": the text is
// a path, and one too long loses folders from its middle rather than its
// end). Texts are vertically centred. A text whose first letter belongs to
// a right-to-left script (Arabic, Hebrew, ...) that is aligned left is drawn
// against the right edge instead, as such texts are read; the window itself
// is not mirrored.
#pragma once

#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  std::wstring GetClass() const override;
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

  int GetFont() const { return font_; }
  unsigned GetTextColor() const { return text_color_; }
  const UiRect& GetTextPadding() const { return text_padding_; }
  // The alignment `text` is drawn with: the skin's, except that a
  // right-to-left text aligned left goes right.
  virtual TextAlign AlignmentFor(const std::wstring& text) const;

 protected:
  void PaintText(Canvas& canvas) override;
  // The colour for the current state (labels: always textcolor).
  virtual unsigned CurrentTextColor() const;

  int font_ = -1;                     // -1: the window's default font
  unsigned text_color_ = 0xFF000000;  // opaque black unless set
  TextAlign align_ = TextAlign::kLeft;
  UiRect text_padding_;
  bool path_ellipsis_ = false;
};

}  // namespace toolkit
