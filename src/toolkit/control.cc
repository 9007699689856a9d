/*
 * Holds the state every control shares and turns skin attributes into it. Setters store a value
 * and then ask the manager for a new layout when geometry changes, or for a repaint when only
 * looks change; many return early when the value is the same. The layout answers through SetPos,
 * which fixes the rectangle that hit testing and painting use. DoPaint then runs the paint steps
 * in a fixed order, and subclasses override single steps. Without a manager the requests do
 * nothing, so a control can be set up before it is attached.
 */
#include "toolkit/control.h"

#include "toolkit/attribute_parse.h"
#include "toolkit/canvas.h"
#include "toolkit/image_cache.h"
#include "toolkit/paint_manager.h"

namespace toolkit {

CControlUI::CControlUI() = default;
CControlUI::~CControlUI() = default;

std::wstring CControlUI::GetClass() const { return L"Control"; }

// Asks for a repaint only: the text has no part in the size of the control here.
void CControlUI::SetText(const std::wstring& text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

void CControlUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // On hiding, the manager is told before the new layout is asked for; showing needs no such call.
  if (!visible_ && manager_) manager_->ForgetControl(this);
  NeedParentUpdate();
}

// Walks up to the root, so a visible label inside a hidden layout gives false.
bool CControlUI::IsVisibleOnScreen() const {
  for (const CControlUI* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

// Negative widths become 0, the "from the layout" value, before the comparison. Setting -5 on a
// control whose width is already 0 therefore asks for no layout.
void CControlUI::SetFixedWidth(int width) {
  if (width < 0) width = 0;
  if (fixed_width_ == width) return;
  fixed_width_ = width;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int height) {
  if (height < 0) height = 0;
  if (fixed_height_ == height) return;
  fixed_height_ = height;
  NeedParentUpdate();
}

// Turning floating off also drops the anchor, so a later SetFloat(true) places the control by its
// plain offset. Turning it on keeps an anchor that is already set.
void CControlUI::SetFloat(bool is_float) {
  float_ = is_float;
  if (!is_float) has_anchor_ = false;
  NeedParentUpdate();
}

void CControlUI::SetFixedXY(int x, int y) {
  fixed_x_ = x;
  fixed_y_ = y;
  NeedParentUpdate();
}

bool CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"name") {
    name_ = value;
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"tooltip") {
    tooltip_ = value;
  } else if (name == L"visible") {
    bool v;
    if (!ParseBool(value, &v)) return false;
    SetVisible(v);
  } else if (name == L"width" || name == L"height") {
    int v;
    if (!ParseInt(value, &v)) return false;
    name == L"width" ? SetFixedWidth(v) : SetFixedHeight(v);
  } else if (name == L"pos") {
    UiRect r;
    if (!ParseRect(value, &r)) return false;
    // "10,20,110,50" gives the offset 10,20, a width of 100 and a height of 30. The size setters
    // return early when the size is unchanged, so the explicit update below is what makes a pure
    // move take effect.
    fixed_x_ = r.left;
    fixed_y_ = r.top;
    SetFixedWidth(r.width());
    SetFixedHeight(r.height());
    NeedParentUpdate();
  } else if (name == L"float") {
    bool v;
    double a[4];
    // One attribute has two forms: a boolean is tried first, then four fractions. The second form
    // also switches floating on, and leaves the offset from `pos` in place.
    if (ParseBool(value, &v)) {
      SetFloat(v);
    } else if (ParseNumbers(value, a, 4)) {
      anchor_ = FloatAnchor{a[0], a[1], a[2], a[3]};
      has_anchor_ = true;
      float_ = true;
      NeedParentUpdate();
    } else {
      return false;
    }
  } else if (name == L"tabindex") {
    if (!ParseInt(value, &tab_index_)) return false;
  } else if (name == L"cursor") {
    hand_cursor_ = value == L"hand";
  } else if (name == L"bkcolor" || name == L"bkcolor1") {
    if (!ParseColor(value, &bk_color_)) return false;
    Invalidate();
  } else if (name == L"bkcolor2") {
    if (!ParseColor(value, &bk_color2_)) return false;
    Invalidate();
  } else if (name == L"gradient") {
    gradient_horizontal_ = value == L"hor";
    Invalidate();
  } else if (name == L"bkimage") {
    if (!ParseImageDescription(value, &bk_image_)) return false;
    Invalidate();
  } else if (name == L"bordersize") {
    if (!ParseRect(value, &border_size_, true)) return false;
    Invalidate();
  } else if (name == L"bordercolor") {
    if (!ParseColor(value, &border_color_)) return false;
    Invalidate();
  } else if (name == L"borderround") {
    UiRect r;
    if (!ParseRect(value, &r, true)) return false;
    border_round_x_ = r.left;
    border_round_y_ = r.top;
    Invalidate();
  }
  // Unknown names end here too, so a subclass that calls this first can't tell an ignored name
  // from an accepted one.
  return true;
}

void CControlUI::SetPos(const UiRect& rect) {
  if (rect_ == rect) return;
  rect_ = rect;
  Invalidate();
}

bool CControlUI::Add(CControlUI*) { return false; }

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  manager_ = manager;
  parent_ = parent;
}

// An empty name matches nothing; otherwise a search for "" would return the first unnamed control.
CControlUI* CControlUI::FindControl(const std::wstring& name) {
  return !name.empty() && name_ == name ? this : nullptr;
}

CControlUI* CControlUI::FindControlAt(int x, int y, bool clickable_only) {
  if (!visible_ || !rect_.Contains(x, y)) return nullptr;
  if (clickable_only && !IsClickable()) return nullptr;
  return this;
}

void CControlUI::SetState(unsigned state) {
  if (state_ == state) return;
  state_ = state;
  Invalidate();
}

// The inner block ends the rounded clip before the border is painted, so the border's outer edge
// isn't cut by it. The order matters: each step paints over the one before.
void CControlUI::DoPaint(Canvas& canvas, const UiRect& clip) {
  if (!visible_ || rect_.empty() || rect_.Intersect(clip).empty()) return;
  {
    CanvasStateSaver saved(canvas);
    ClipToRoundRect(canvas);
    PaintBkColor(canvas);
    PaintBkImage(canvas);
    PaintStatusImage(canvas);
    PaintText(canvas);
  }
  PaintBorder(canvas);
}

void CControlUI::ClipToRoundRect(Canvas& canvas) {
  // Both radii must be positive; with just one set, the content stays unclipped.
  if (border_round_x_ <= 0 || border_round_y_ <= 0) return;
  canvas.ClipRoundRect(rect_, border_round_x_, border_round_y_);
}

void CControlUI::PaintBkColor(Canvas& canvas) {
  if (bk_color_ == 0) return;
  // A second colour of 0 means none: a plain fill.
  if (bk_color2_ != 0) {
    canvas.FillGradient(rect_, bk_color_, bk_color2_, gradient_horizontal_);
  } else {
    canvas.FillRect(rect_, bk_color_);
  }
}

void CControlUI::PaintBkImage(Canvas& canvas) { DrawImage(canvas, bk_image_); }

void CControlUI::CollectShownImages(std::vector<std::wstring>* files) const {
  if (!bk_image_.empty()) files->push_back(bk_image_.file);
}

// The base has no state picture and paints no text; these two steps exist for subclasses to fill.
void CControlUI::PaintStatusImage(Canvas&) {}

void CControlUI::PaintText(Canvas&) {}

void CControlUI::PaintBorder(Canvas& canvas) {
  if (border_color_ == 0 || rect_.empty()) return;
  const UiRect& b = border_size_;
  if (b.left <= 0 && b.top <= 0 && b.right <= 0 && b.bottom <= 0) return;
  // Equal widths such as 1,1,1,1 are stroked along the rounded outline. Unequal ones such as
  // 0,0,0,1 go to FillFrame, which gets no radii, so borderround doesn't shape that frame.
  const bool uniform = b.left == b.top && b.left == b.right && b.left == b.bottom;
  if (uniform) {
    canvas.StrokeRoundRect(rect_, b.left, border_round_x_, border_round_y_, border_color_);
  } else {
    canvas.FillFrame(rect_, b, border_color_);
  }
}

void CControlUI::DrawImage(Canvas& canvas, const ImageDescription& image) {
  if (image.empty()) return;
  // On a high-density display the double-density picture, where the package
  // has one; its `source` is the skin's, in its own larger pixels.
  const ScaledImage chosen = GetImageForScale(image.file, canvas.GetScale());
  if (!chosen.picture) return;
  const int d = chosen.density;
  // Only a source given by the skin is scaled: at density 2, 0,0,10,20 becomes 0,0,20,40. Without
  // one the whole picture is taken, whose size is already in its own pixels. The destination is
  // never multiplied, as it is in client coordinates, offset from the control's top-left corner.
  UiRect source = image.has_source
                      ? UiRect{image.source.left * d, image.source.top * d, image.source.right * d,
                               image.source.bottom * d}
                      : UiRect{0, 0, chosen.picture->width(), chosen.picture->height()};
  UiRect dest = rect_;
  if (image.has_dest) {
    dest = UiRect{rect_.left + image.dest.left, rect_.top + image.dest.top,
                  rect_.left + image.dest.right, rect_.top + image.dest.bottom};
  }
  canvas.DrawPicture(*chosen.picture, source, dest);
}

void CControlUI::NeedParentUpdate() {
  if (manager_) manager_->NeedUpdate();
}

void CControlUI::Invalidate() {
  if (manager_) manager_->Invalidate();
}

}  // namespace toolkit
