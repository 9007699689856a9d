/*
 * Reads a label's text attributes and paints its text. SetAttribute stores what parses and leaves
 * names it does not know to CControlUI. PaintText translates the text first, then shortens it if
 * asked, and takes the alignment from the string that results. The colour and the alignment come
 * from virtual methods, so a subclass can change either without repeating the painting.
 */
#include "toolkit/label.h"

#include "toolkit/attribute_parse.h"
#include "toolkit/paint_manager.h"
#include "toolkit/path_ellipsis.h"
#include "toolkit/resource_manager.h"
#include "toolkit/text_direction.h"

namespace toolkit {
namespace {

bool ParseTextAlign(const std::wstring& value, TextAlign* align) {
  // Matches by substring in the order center, right, left: "left,right" gives kRight.
  if (value.find(L"center") != std::wstring::npos) {
    *align = TextAlign::kCenter;
  } else if (value.find(L"right") != std::wstring::npos) {
    *align = TextAlign::kRight;
  } else if (value.find(L"left") != std::wstring::npos) {
    *align = TextAlign::kLeft;
  } else {
    return false;
  }
  return true;
}

}  // namespace

CLabelUI::CLabelUI() = default;

std::wstring CLabelUI::GetClass() const { return L"Label"; }

bool CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"font") {
    if (!ParseInt(value, &font_)) return false;
  } else if (name == L"textcolor") {
    if (!ParseColor(value, &text_color_)) return false;
  } else if (name == L"align") {
    if (!ParseTextAlign(value, &align_)) return false;
  } else if (name == L"textpadding") {
    if (!ParseRect(value, &text_padding_)) return false;
  } else if (name == L"pathellipsis") {
    if (!ParseBool(value, &path_ellipsis_)) return false;
  } else {
    return CControlUI::SetAttribute(name, value);
  }
  // Reached only when a value parsed; a failed one has already returned false without this call.
  Invalidate();
  return true;
}

unsigned CLabelUI::CurrentTextColor() const { return text_color_; }

void CLabelUI::PaintText(Canvas& canvas) {
  // The manager supplies the font, so a label without one paints nothing.
  if (text_.empty() || !manager_) return;
  // For example, a rect of 0,0,200,20 with padding 5,0,15,0 leaves 5,0,185,20, a width of 180.
  UiRect area{rect_.left + text_padding_.left, rect_.top + text_padding_.top,
              rect_.right - text_padding_.right, rect_.bottom - text_padding_.bottom};
  std::wstring shown = CResourceManager::GetInstance().GetText(text_);
  const FontSpec font = manager_->GetFont(font_);
  if (path_ellipsis_) {
    // Measures with the canvas and font used for drawing, so the shortened path fits what is
    // painted.
    shown = ShortenPathInMiddle(shown, area.width(), [&canvas, &font](const std::wstring& text) {
      return canvas.MeasureTextWidth(text, font);
    });
  }
  canvas.DrawTextLine(shown, area, font, CurrentTextColor(), AlignmentFor(shown));
}

TextAlign CLabelUI::AlignmentFor(const std::wstring& text) const {
  if (align_ == TextAlign::kLeft && StartsRightToLeft(text)) return TextAlign::kRight;
  return align_;
}

}  // namespace toolkit
