/*
 * Holds one window's control tree and turns pointer and key input into control states, click
 * notifications and repaint requests. A new skin, root or client size marks the layout stale; the
 * next paint, hit test or focus query brings it up to date before using positions. `hot_`,
 * `pushed_` and `focused_` are plain pointers into the tree that `root_` owns, so they must be
 * dropped before a control goes away: SetRoot clears them for the whole tree, ForgetControl for
 * one branch. Pointer release and Return or Space both end in SendNotify, which calls the notifier
 * synchronously.
 */
#include "toolkit/paint_manager.h"

#include <algorithm>

#include "toolkit/resource_manager.h"
#include "toolkit/skin_parser.h"

namespace toolkit {

CPaintManagerUI::CPaintManagerUI() = default;
CPaintManagerUI::~CPaintManagerUI() = default;

void CPaintManagerUI::SetInstance(const void* instance) {
  CResourceManager::GetInstance().SetInstance(instance);
}

bool CPaintManagerUI::LoadSkin(const std::string& xml_utf8) {
  if (!ParseSkin(xml_utf8, this)) return false;
  NeedUpdate();
  return true;
}

bool CPaintManagerUI::LoadSkinFile(const std::wstring& skin, const std::wstring& folder) {
  CResourceManager& resources = CResourceManager::GetInstance();
  std::wstring path = resources.GetFilePath(skin);
  // An empty result means `skin` is no known id, so it is taken as a path: folder `skin` and
  // `main.xml` give `skin/main.xml`. No second separator is added after a trailing slash or
  // backslash.
  if (path.empty()) {
    path = folder;
    if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
    path += skin;
  }
  std::string xml;
  if (!resources.ReadFile(path, &xml)) return false;
  return LoadSkin(xml);
}

void CPaintManagerUI::SetRoot(std::unique_ptr<CControlUI> root) {
  // These point into the old tree, which the assignment below destroys, so they are cleared first.
  hot_ = nullptr;
  pushed_ = nullptr;
  focused_ = nullptr;
  root_ = std::move(root);
  if (root_) root_->SetManager(this, nullptr);
  NeedUpdate();
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
  return root_ ? root_->FindControl(name) : nullptr;
}

void CPaintManagerUI::AddFont(int id, const FontSpec& font, bool is_default) {
  fonts_[id] = font;
  if (is_default) default_font_id_ = id;
  Invalidate();
}

void CPaintManagerUI::ClearFonts() {
  fonts_.clear();
  default_font_id_ = -1;
}

// Falls back from the id to the default font, then to a default FontSpec with the face of the
// lowest id, since the map is ordered by id and not by time of adding. With no fonts at all the
// face stays as FontSpec sets it.
FontSpec CPaintManagerUI::GetFont(int id) const {
  auto found = fonts_.find(id);
  if (found != fonts_.end()) return found->second;
  found = fonts_.find(default_font_id_);
  if (found != fonts_.end()) return found->second;
  FontSpec fallback;
  if (!fonts_.empty()) fallback.face = fonts_.begin()->second.face;
  return fallback;
}

void CPaintManagerUI::SetClientSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  NeedUpdate();
}

void CPaintManagerUI::NeedUpdate() {
  need_layout_ = true;
  Invalidate();
}

void CPaintManagerUI::Invalidate() {
  if (on_invalidate_) on_invalidate_();
}

void CPaintManagerUI::UpdateLayout() {
  if (!need_layout_ || !root_) return;
  // Cleared before the controls are placed, so that an UpdateLayout reached from inside SetPos
  // returns at once.
  need_layout_ = false;
  // The root fills the client area unless it has fixed sizes of its own.
  int w = root_->GetFixedWidth() > 0 ? root_->GetFixedWidth() : width_;
  int h = root_->GetFixedHeight() > 0 ? root_->GetFixedHeight() : height_;
  root_->SetPos(UiRect{0, 0, w, h});
  // A NeedUpdate raised while the tree was being placed counts as served; otherwise the next paint
  // would lay out again.
  need_layout_ = false;
}

void CPaintManagerUI::Paint(Canvas& canvas) {
  UpdateLayout();
  if (!root_) return;
  CanvasStateSaver saved(canvas);
  // The clip covers the focus mark too, which is painted last so that it lies above the controls.
  canvas.ClipRect(UiRect{0, 0, width_, height_});
  root_->DoPaint(canvas, UiRect{0, 0, width_, height_});
  PaintFocusMark(canvas);
}

namespace {

// The focus mark: an outline this wide, this far outside the control, in the
// window's hot orange, so it shows on the key art and on the black band.
constexpr int kFocusMarkWidth = 2;
constexpr int kFocusMarkGap = 1;
constexpr int kFocusMarkRound = 4;
constexpr unsigned kFocusMarkColor = 0xFFFAAD15;

}  // namespace

void CPaintManagerUI::PaintFocusMark(Canvas& canvas) {
  if (!focused_ || !focused_->IsVisibleOnScreen()) return;
  const UiRect& r = focused_->GetPos();
  // 2 + 1 = 3, so a control at 10,10,50,30 gets a mark at 7,7,53,33.
  const int out = kFocusMarkWidth + kFocusMarkGap;
  // Kept inside the client area, so a control at its edge is marked all
  // round.
  const UiRect mark = UiRect{r.left - out, r.top - out, r.right + out, r.bottom + out}.Intersect(
      UiRect{0, 0, width_, height_});
  if (mark.empty()) return;
  canvas.StrokeRoundRect(mark, kFocusMarkWidth, kFocusMarkRound, kFocusMarkRound, kFocusMarkColor);
}

PixelImage CPaintManagerUI::Render(double scale) {
  std::unique_ptr<Bitmap> bitmap = CreateBitmap(width_, height_, scale);
  if (!bitmap) return PixelImage();
  Paint(bitmap->canvas());
  return bitmap->Pixels();
}

bool CPaintManagerUI::RenderToPng(const std::string& path, double scale) {
  return WritePng(Render(scale), path);
}

CControlUI* CPaintManagerUI::FindControlAt(int x, int y, bool clickable_only) const {
  if (!root_ || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  // The layout is a lazily made cache, hence the cast in a const method; without it the search
  // would use stale positions.
  const_cast<CPaintManagerUI*>(this)->UpdateLayout();
  return root_->FindControlAt(x, y, clickable_only);
}

// A negative right counts back from the client's right edge: -30 in a width of 200 gives 170. A
// top and bottom of 0 together mean there is no caption.
bool CPaintManagerUI::IsInCaption(int x, int y) const {
  const UiRect& c = window_attr_.caption;
  // A right or bottom of 0 reaches the far edge.
  int right = c.right > 0 ? c.right : width_ - (c.right < 0 ? -c.right : 0);
  int bottom = c.bottom > 0 ? c.bottom : height_;
  if (c.bottom == 0 && c.top == 0) return false;
  return x >= c.left && x < right && y >= c.top && y < bottom;
}

bool CPaintManagerUI::OnMouseMove(int x, int y) {
  CControlUI* hot = FindControlAt(x, y, true);
  if (hot == hot_) {
    if (pushed_) pushed_->SetState(pushed_ == hot ? kStateHot | kStatePushed : kStateNormal);
    return false;
  }
  // Dragging from pushed A onto B sets A to normal and leaves B unlit, because the branch for
  // `pushed_` comes first. Moving back shows A hot and pushed again.
  if (hot_) hot_->SetState(kStateNormal);
  hot_ = hot;
  if (pushed_) {
    // While pressed, only the pushed control shows hot and pushed.
    pushed_->SetState(pushed_ == hot_ ? kStateHot | kStatePushed : kStateNormal);
  } else if (hot_) {
    hot_->SetState(kStateHot);
  }
  return true;
}

// The press itself is kept: coming back and releasing over the pushed control still clicks.
void CPaintManagerUI::OnMouseLeave() {
  if (hot_ && hot_ != pushed_) hot_->SetState(kStateNormal);
  if (pushed_) pushed_->SetState(kStateNormal);
  hot_ = nullptr;
}

PressResult CPaintManagerUI::OnMouseDown(int x, int y) {
  // Ends a press whose release never arrived, before a new one starts.
  CancelPress();
  SetFocus(nullptr);
  CControlUI* target = FindControlAt(x, y, true);
  if (target) {
    pushed_ = target;
    hot_ = target;
    target->SetState(kStateHot | kStatePushed);
    return PressResult::kControl;
  }
  return IsInCaption(x, y) ? PressResult::kStartDrag : PressResult::kNone;
}

void CPaintManagerUI::OnMouseUp(int x, int y) {
  CControlUI* pushed = pushed_;
  // Cleared before the notification, so a handler that runs a nested loop finds no press in
  // progress.
  pushed_ = nullptr;
  if (!pushed) return;
  CControlUI* under = FindControlAt(x, y, true);
  pushed->SetState(under == pushed ? kStateHot : kStateNormal);
  hot_ = under;
  if (under && under != pushed) under->SetState(kStateHot);
  // Comes last because the handler may hide the control or replace the tree; `pushed` is not
  // touched afterwards.
  if (under == pushed && pushed->IsVisibleOnScreen()) SendNotify(pushed, kNotifyClick);
}

void CPaintManagerUI::CancelPress() {
  if (pushed_) pushed_->SetState(pushed_ == hot_ ? kStateHot : kStateNormal);
  pushed_ = nullptr;
}

namespace {

bool IsWithin(const CControlUI* control, const CControlUI* ancestor) {
  for (; control; control = control->GetParent()) {
    if (control == ancestor) return true;
  }
  return false;
}

}  // namespace

// Hiding a panel also forgets a button deep inside it, since IsWithin climbs the parents and
// counts the control itself. A release that follows sends no click.
void CPaintManagerUI::ForgetControl(CControlUI* control) {
  if (focused_ && IsWithin(focused_, control)) SetFocus(nullptr);
  if (pushed_ && IsWithin(pushed_, control)) {
    pushed_->SetState(kStateNormal);
    pushed_ = nullptr;
  }
  if (hot_ && IsWithin(hot_, control)) {
    hot_->SetState(kStateNormal);
    hot_ = nullptr;
  }
}

namespace {

// Lists a parent before its children and siblings by index. A hidden control cuts off its whole
// branch, while one outside the client area is left out but its children are still visited.
void CollectFocusable(CControlUI* control, const UiRect& client, std::vector<CControlUI*>* out) {
  if (!control->IsVisible()) return;
  if (control->IsClickable() && !control->GetPos().Intersect(client).empty()) {
    out->push_back(control);
  }
  for (int i = 0; i < control->GetCount(); ++i) {
    CollectFocusable(control->GetItemAt(i), client, out);
  }
}

}  // namespace

std::vector<CControlUI*> CPaintManagerUI::GetFocusOrder() const {
  std::vector<CControlUI*> order;
  if (!root_) return order;
  const_cast<CPaintManagerUI*>(this)->UpdateLayout();
  CollectFocusable(root_.get(), UiRect{0, 0, width_, height_}, &order);
  // Positive tab indexes come first, ascending; the others compare as equal and keep their tree
  // order, which needs the stable sort. Indexes 0, 2, 1, 0 end up as 1, 2, 0, 0.
  std::stable_sort(order.begin(), order.end(), [](CControlUI* a, CControlUI* b) {
    const int ia = a->GetTabIndex(), ib = b->GetTabIndex();
    if ((ia > 0) != (ib > 0)) return ia > 0;
    return ia > 0 && ia < ib;
  });
  return order;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (focused_ == control) return;
  focused_ = control;
  Invalidate();
}

bool CPaintManagerUI::OnKeyDown(Key key) {
  // Collected anew for each key, so a focused control that has since been hidden is not found and
  // `current` is the end.
  const std::vector<CControlUI*> order = GetFocusOrder();
  auto current = std::find(order.begin(), order.end(), focused_);
  switch (key) {
    case Key::kTab:
    case Key::kShiftTab: {
      if (order.empty()) {
        SetFocus(nullptr);
        return false;
      }
      const int count = static_cast<int>(order.size());
      int index;
      if (current == order.end()) {
        index = key == Key::kTab ? 0 : count - 1;
      } else {
        // A step back is written as count - 1 to keep the sum from going negative: from index 0 of
        // 3, (0 + 2) % 3 = 2.
        const int step = key == Key::kTab ? 1 : count - 1;
        index = (static_cast<int>(current - order.begin()) + step) % count;
      }
      SetFocus(order[index]);
      return true;
    }
    case Key::kReturn:
    case Key::kSpace:
      // Only a control that can take the focus now is pressed: a key never
      // reaches one that was hidden or folded away meanwhile.
      if (current == order.end()) return false;
      SendNotify(*current, kNotifyClick);
      return true;
  }
  return false;
}

std::wstring CPaintManagerUI::GetToolTipAt(int x, int y) const {
  // Tooltips belong to any control, also to ones that take no clicks.
  for (CControlUI* c = FindControlAt(x, y, false); c; c = c->GetParent()) {
    if (!c->GetToolTip().empty()) return c->GetToolTip();
  }
  // The clickable control may lie under one that takes no clicks and is not its child, which the
  // climb above would miss.
  CControlUI* clickable = FindControlAt(x, y, true);
  return clickable ? clickable->GetToolTip() : L"";
}

bool CPaintManagerUI::WantsHandCursorAt(int x, int y) const {
  CControlUI* clickable = FindControlAt(x, y, true);
  if (clickable) return clickable->WantsHandCursor();
  CControlUI* any = FindControlAt(x, y, false);
  return any && any->WantsHandCursor();
}

void CPaintManagerUI::SendNotify(CControlUI* sender, const std::wstring& type, WPARAM wparam,
                                 LPARAM lparam) {
  if (!notifier_) return;
  // The message lives on the stack for this call, so a receiver that needs it later must copy it.
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  msg.wParam = wparam;
  msg.lParam = lparam;
  notifier_->Notify(msg);
}

}  // namespace toolkit
