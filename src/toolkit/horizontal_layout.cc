/*
 * Lays its children out in a row and owns them. SetPos does the work: it measures the visible
 * children in the flow, shares the remaining width among those without a fixed one, places them
 * from left to right, then places the floating ones on their own. Painting goes through the
 * children in order and hit testing in reverse, so the child painted last is found first. Manager
 * changes and name searches pass down the same list.
 */
#include "toolkit/horizontal_layout.h"

#include <algorithm>
#include <cmath>

#include "toolkit/attribute_parse.h"
#include "toolkit/canvas.h"

namespace toolkit {
namespace {

// Serves both axes, so "left" and "top" mean the same for either attribute. Other text returns
// false and leaves the alignment as it was.
bool ParseChildAlign(const std::wstring& value, ChildAlign* align) {
  if (value == L"left" || value == L"top") {
    *align = ChildAlign::kStart;
  } else if (value == L"center" || value == L"vcenter") {
    *align = ChildAlign::kCenter;
  } else if (value == L"right" || value == L"bottom") {
    *align = ChildAlign::kEnd;
  } else {
    return false;
  }
  return true;
}

int AlignOffset(ChildAlign align, int free_space) {
  // Content larger than its space starts at the left or top edge instead of at a negative offset.
  if (free_space <= 0) return 0;
  switch (align) {
    case ChildAlign::kCenter:
      return free_space / 2;
    case ChildAlign::kEnd:
      return free_space;
    case ChildAlign::kStart:
      break;
  }
  return 0;
}

}  // namespace

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;
CHorizontalLayoutUI::~CHorizontalLayoutUI() = default;

std::wstring CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

bool CHorizontalLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"childpadding") {
    if (!ParseInt(value, &child_padding_)) return false;
  } else if (name == L"childalign") {
    if (!ParseChildAlign(value, &child_align_)) return false;
  } else if (name == L"childvalign") {
    if (!ParseChildAlign(value, &child_valign_)) return false;
  } else {
    return CControlUI::SetAttribute(name, value);
  }
  NeedParentUpdate();
  return true;
}

int CHorizontalLayoutUI::GetCount() const { return static_cast<int>(children_.size()); }

CControlUI* CHorizontalLayoutUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return children_[index].get();
}

bool CHorizontalLayoutUI::Add(CControlUI* child) {
  if (!child) return false;
  // The list takes ownership here, so the child must come from `new` and have no other owner. The
  // manager may still be null at this point; SetManager hands it on to the children later.
  children_.emplace_back(child);
  child->SetManager(manager_, this);
  NeedParentUpdate();
  return true;
}

void CHorizontalLayoutUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
  CControlUI::SetManager(manager, parent);
  for (auto& child : children_) child->SetManager(manager, this);
}

CControlUI* CHorizontalLayoutUI::FindControl(const std::wstring& name) {
  // The layout itself wins over its descendants, then the first match in document order, depth
  // first, so duplicate names give the earliest.
  if (CControlUI* self = CControlUI::FindControl(name)) return self;
  for (auto& child : children_) {
    if (CControlUI* found = child->FindControl(name)) return found;
  }
  return nullptr;
}

CControlUI* CHorizontalLayoutUI::FindControlAt(int x, int y, bool clickable_only) {
  // A point outside the layout finds no child, even one that reaches beyond it, which matches the
  // clipping in DoPaint.
  if (!visible_ || !rect_.Contains(x, y)) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (CControlUI* found = (*it)->FindControlAt(x, y, clickable_only)) return found;
  }
  return CControlUI::FindControlAt(x, y, clickable_only);
}

UiRect CHorizontalLayoutUI::PlaceFloating(const CControlUI& child) const {
  const int pw = rect_.width(), ph = rect_.height();
  UiRect r;
  if (child.HasFloatAnchor()) {
    // Each edge follows its fraction of the parent; equal fractions keep the
    // fixed size between them.
    const FloatAnchor& a = child.GetFloatAnchor();
    // With a parent at left 10 and 200 wide, fractions 0.5 and 0.5, offset -20 and fixed width 40,
    // left is 10 + 100 - 20 = 90 and right is 130, so the child is centred. When the right
    // fraction is larger, the right edge comes from the parent alone.
    r.left = rect_.left + static_cast<int>(std::lround(a.left * pw)) + child.GetFixedX();
    r.top = rect_.top + static_cast<int>(std::lround(a.top * ph)) + child.GetFixedY();
    r.right = a.right > a.left ? rect_.left + static_cast<int>(std::lround(a.right * pw))
                               : r.left + child.GetFixedWidth();
    r.bottom = a.bottom > a.top ? rect_.top + static_cast<int>(std::lround(a.bottom * ph))
                                : r.top + child.GetFixedHeight();
  } else {
    r.left = rect_.left + child.GetFixedX();
    r.top = rect_.top + child.GetFixedY();
    r.right = r.left + child.GetFixedWidth();
    r.bottom = r.top + child.GetFixedHeight();
  }
  return r;
}

void CHorizontalLayoutUI::SetPos(const UiRect& rect) {
  // The base returns early for an unchanged rectangle, but the children are still placed again,
  // since their sizes, visibility or the padding may have changed.
  CControlUI::SetPos(rect);
  std::vector<CControlUI*> flow;
  int fixed_total = 0, auto_count = 0;
  for (auto& child : children_) {
    if (!child->IsVisible() || child->IsFloat()) continue;
    flow.push_back(child.get());
    if (child->GetFixedWidth() > 0) {
      fixed_total += child->GetFixedWidth();
    } else {
      ++auto_count;
    }
  }
  // The empty case is handled apart because size() - 1 is unsigned and would wrap.
  const int padding_total = flow.empty() ? 0 : child_padding_ * static_cast<int>(flow.size() - 1);
  // For a width of 301, padding 10 and children of 100, auto and auto, 301 - 100 - 20 leaves 181:
  // the autos get 90 and 91. When the fixed widths already fill the row, the autos get 0.
  const int leftover = std::max(0, rect.width() - fixed_total - padding_total);
  // Auto-sized children use up the free width, so `childalign` shows only in rows where every
  // child has a fixed width.
  const int row_width = fixed_total + padding_total + (auto_count > 0 ? leftover : 0);
  int x = rect.left + AlignOffset(child_align_, rect.width() - row_width);
  int autos_placed = 0;
  for (CControlUI* child : flow) {
    int width = child->GetFixedWidth();
    // SetFixedWidth never stores a negative, so 0 here picks the same children that were counted
    // above, and auto_count can't be 0 in the divisions.
    if (width == 0) {
      ++autos_placed;
      // The last auto-sized child takes the rounding remainder.
      width = autos_placed == auto_count ? leftover - (leftover / auto_count) * (auto_count - 1)
                                         : leftover / auto_count;
    }
    int height = child->GetFixedHeight() > 0 ? child->GetFixedHeight() : rect.height();
    int top = rect.top + AlignOffset(child_valign_, rect.height() - height);
    child->SetPos(UiRect{x, top, x + width, top + height});
    x += width + child_padding_;
  }
  // Floating children take no room in the row and depend only on this layout's rectangle.
  for (auto& child : children_) {
    if (child->IsVisible() && child->IsFloat()) child->SetPos(PlaceFloating(*child));
  }
}

void CHorizontalLayoutUI::DoPaint(Canvas& canvas, const UiRect& clip) {
  if (!visible_) return;
  UiRect inner = rect_.Intersect(clip);
  if (inner.empty()) return;
  // The layout's own background and border go first, beneath the children. Children are then
  // clipped to the visible part of the layout, so an overflowing row doesn't paint outside it.
  CControlUI::DoPaint(canvas, clip);
  CanvasStateSaver saved(canvas);
  canvas.ClipRect(inner);
  for (auto& child : children_) child->DoPaint(canvas, inner);
}

}  // namespace toolkit
