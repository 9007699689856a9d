/*
 * Chooses a button's picture and text colour from the hot and pushed bits in state_, falling back
 * from pushed to hot to normal where the skin set nothing. SetAttribute fills the fields that
 * painting later reads, and leaves other attributes to the label.
 */
#include "toolkit/button.h"

#include "toolkit/attribute_parse.h"

namespace toolkit {

CButtonUI::CButtonUI() { align_ = TextAlign::kCenter; }

std::wstring CButtonUI::GetClass() const { return L"Button"; }

bool CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"normalimage") {
    if (!ParseImageDescription(value, &normal_image_)) return false;
  } else if (name == L"hotimage") {
    if (!ParseImageDescription(value, &hot_image_)) return false;
  } else if (name == L"pushedimage") {
    if (!ParseImageDescription(value, &pushed_image_)) return false;
  } else if (name == L"hottextcolor") {
    if (!ParseColor(value, &hot_text_color_)) return false;
  } else if (name == L"pushedtextcolor") {
    if (!ParseColor(value, &pushed_text_color_)) return false;
  } else {
    // The label handles names that are not the button's own, and its result is passed on
    // unchanged.
    return CLabelUI::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void CButtonUI::PaintStatusImage(Canvas& canvas) {
  // A state without its own picture shows the next plainer one.
  if ((state_ & kStatePushed) && !pushed_image_.empty()) {
    DrawImage(canvas, pushed_image_);
  } else if ((state_ & (kStateHot | kStatePushed)) && !hot_image_.empty()) {
    DrawImage(canvas, hot_image_);
  } else {
    DrawImage(canvas, normal_image_);
  }
}

void CButtonUI::CollectShownImages(std::vector<std::wstring>* files) const {
  CLabelUI::CollectShownImages(files);
  // Must make the same choice as PaintStatusImage, or the reported file would differ from the
  // painted one.
  const ImageDescription& shown = (state_ & kStatePushed) && !pushed_image_.empty() ? pushed_image_
                                  : (state_ & (kStateHot | kStatePushed)) && !hot_image_.empty()
                                      ? hot_image_
                                      : normal_image_;
  if (!shown.empty()) files->push_back(shown.file);
}

unsigned CButtonUI::CurrentTextColor() const {
  // 0 stands for "not set", so a skin colour of "#00000000" also falls through to the next one.
  if ((state_ & kStatePushed) && pushed_text_color_ != 0) return pushed_text_color_;
  if ((state_ & (kStateHot | kStatePushed)) && hot_text_color_ != 0) return hot_text_color_;
  return text_color_;
}

}  // namespace toolkit
