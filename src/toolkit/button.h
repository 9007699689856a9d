// CButtonUI: a label that takes clicks and paints a picture per state.
// Skin attributes beyond the label's: normalimage, hotimage, pushedimage,
// hottextcolor, pushedtextcolor. Texts are centred unless `align` says
// otherwise; unlike a label's, a button's text keeps that alignment in every
// script, because it belongs with the button's picture (a chevron at the
// left edge with the text beside it), which is not mirrored either. The paint manager tracks hot
// and pushed states and sends the "click" notification.
#pragma once

#include "toolkit/label.h"

namespace toolkit {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::wstring GetClass() const override;
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool IsClickable() const override { return true; }
  TextAlign AlignmentFor(const std::wstring&) const override { return align_; }

 protected:
  void PaintStatusImage(Canvas& canvas) override;
  void CollectShownImages(std::vector<std::wstring>* files) const override;
  unsigned CurrentTextColor() const override;

  ImageDescription normal_image_;
  ImageDescription hot_image_;
  ImageDescription pushed_image_;
  unsigned hot_text_color_ = 0;
  unsigned pushed_text_color_ = 0;
};

}  // namespace toolkit
