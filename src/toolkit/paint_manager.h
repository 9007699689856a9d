// CPaintManagerUI: the control tree of one window, its fonts, hover and press
// tracking, and painting; plus the toolkit's process-wide settings.
//
// The manager is portable: it knows nothing of the native window or of how
// pixels are made. The window host (CWindowWnd) feeds it pointer input in
// client coordinates and paints it on the platform's canvas; tests and the
// offscreen mode paint it on a bitmap canvas without a display.
//
// Threads: everything except SetInstance belongs to the window thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"
#include "toolkit/control.h"
#include "toolkit/notify.h"
#include "toolkit/ui_types.h"

namespace toolkit {

// The window's own attributes of the skin (the `Window` element).
struct WindowAttributes {
  UiRect caption;  // "caption": left, top, right, bottom; 0 right/bottom = to the edge
  int width = 0;   // "size", when given; 0 otherwise
  int height = 0;
  bool show_shadow = false;
  std::wstring shadow_image;  // package path or picture id
  int shadow_size = 0;
  UiRect shadow_corner;
};

// The keys the window host passes on to the manager (OnKeyDown).
enum class Key {
  kTab,       // focus to the next button
  kShiftTab,  // focus to the previous button
  kReturn,    // press the focused button
  kSpace,     // press the focused button
};

// What a press did (OnMouseDown).
enum class PressResult {
  kNone,       // nothing there takes it
  kControl,    // a clickable control is now pushed
  kStartDrag,  // in the caption band, not on a clickable control: move the window
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // --- Process-wide -----------------------------------------------------------
  // The module the program runs from (CResourceManager::SetInstance).
  static void SetInstance(const void* instance);
  // Runs the main loop until the quit message (PostQuitMessage); returns its
  // exit code. Returns at once when a quit message is already queued.
  static int MessageLoop();

  // --- Skin -------------------------------------------------------------------
  // Builds the control tree from skin XML text (UTF-8), replacing any earlier
  // one. Returns false, keeping nothing, when the text is no skin (no
  // `Window` root) or a control class is unknown.
  bool LoadSkin(const std::string& xml_utf8);
  // Reads the skin through the resource manager: `skin` is a file id of the
  // resource list or a package path (below `folder` when given).
  bool LoadSkinFile(const std::wstring& skin, const std::wstring& folder = L"");

  CControlUI* GetRoot() const { return root_.get(); }
  // Takes ownership of `root` as the whole tree (used by the skin loader).
  void SetRoot(std::unique_ptr<CControlUI> root);
  // The control with that name, or null.
  CControlUI* FindControl(const std::wstring& name) const;

  const WindowAttributes& GetWindowAttributes() const { return window_attr_; }
  void SetWindowAttributes(const WindowAttributes& attr) { window_attr_ = attr; }
  // Fonts by id; the default font is the one marked `default`, else 12 px of
  // the first font's face, else the system's sans-serif.
  void AddFont(int id, const FontSpec& font, bool is_default);
  void ClearFonts();
  FontSpec GetFont(int id) const;

  // --- Size and painting ----------------------------------------------------
  void SetClientSize(int width, int height);
  int GetClientWidth() const { return width_; }
  int GetClientHeight() const { return height_; }
  // Marks the tree for a new layout before the next paint (sizes changed).
  void NeedUpdate();
  // Asks the host to repaint (through the invalidate callback).
  void Invalidate();
  void SetInvalidateCallback(std::function<void()> callback) {
    on_invalidate_ = std::move(callback);
  }
  // Lays the tree out when needed.
  void UpdateLayout();
  // Paints the whole client area on `canvas` (client coordinates; the canvas
  // may map them to more device pixels for a high-density display), the
  // keyboard focus mark included.
  void Paint(Canvas& canvas);
  // Paints into a new bitmap of the client size times `scale`, texts and
  // pictures at full resolution. Empty when the client area is empty or
  // `scale` is not positive.
  PixelImage Render(double scale = 1.0);
  // Render written as a PNG file; false when it cannot be written.
  bool RenderToPng(const std::string& path, double scale = 1.0);

  // --- Input (client coordinates) -------------------------------------------
  // Pointer moved: updates the hot control. Returns true when the hot
  // control changed.
  bool OnMouseMove(int x, int y);
  // Pointer left the window: nothing is hot.
  void OnMouseLeave();
  // Left button pressed.
  PressResult OnMouseDown(int x, int y);
  // Left button released: a "click" goes to the notifier when the release is
  // over the control that took the press.
  void OnMouseUp(int x, int y);
  // Input was taken away (a grab broke, the window was hidden): no press.
  void CancelPress();
  // `control` (and its children) was hidden: it is no longer hot or pushed.
  void ForgetControl(CControlUI* control);

  CControlUI* GetHotControl() const { return hot_; }
  CControlUI* GetPushedControl() const { return pushed_; }
  // The topmost visible control at (x, y), or null.
  CControlUI* FindControlAt(int x, int y, bool clickable_only = false) const;
  bool IsInCaption(int x, int y) const;
  // What the pointer at (x, y) should show: a tooltip text (empty: none) and
  // whether the hand cursor is wanted.
  std::wstring GetToolTipAt(int x, int y) const;
  bool WantsHandCursorAt(int x, int y) const;

  // --- Keyboard -------------------------------------------------------------
  // The keyboard's part, for window hosts: a host calls OnKeyDown on the
  // window thread for each press of Tab, Shift+Tab, Return and Space (key
  // repeats included) while its window has the keyboard, and gives every
  // other key to the system. The manager keeps the focus, paints its mark
  // and sends the click; the host only repaints when asked through the
  // invalidate callback, as for pointer input.
  //
  // The focus moves among the clickable controls that are visible and inside
  // the client area, in tab order (GetTabIndex), wrapping at both ends. No
  // control has the focus until the first Tab (which takes the first) or
  // Shift+Tab (the last), so no key presses anything by itself; a pointer
  // press, or the focused control being hidden, takes the focus away again.
  // Return and Space send the focused control's "click" notification, as a
  // pointer click does. Returns true when the key was used (the host then
  // gives it to no one else).
  bool OnKeyDown(Key key);
  // The control with the keyboard focus, or null.
  CControlUI* GetFocusedControl() const { return focused_; }
  // The controls the focus moves among now, in tab order.
  std::vector<CControlUI*> GetFocusOrder() const;

  // --- Notifications --------------------------------------------------------
  void SetNotifier(INotifyUI* notifier) { notifier_ = notifier; }
  void SendNotify(CControlUI* sender, const std::wstring& type, WPARAM wparam = 0,
                  LPARAM lparam = 0);

 private:
  std::unique_ptr<CControlUI> root_;
  WindowAttributes window_attr_;
  std::map<int, FontSpec> fonts_;
  int default_font_id_ = -1;
  int width_ = 0;
  int height_ = 0;
  bool need_layout_ = true;
  std::function<void()> on_invalidate_;
  INotifyUI* notifier_ = nullptr;
  CControlUI* hot_ = nullptr;
  CControlUI* pushed_ = nullptr;
  CControlUI* focused_ = nullptr;

  // Paints the focus mark around the focused control.
  void PaintFocusMark(Canvas& canvas);
  void SetFocus(CControlUI* control);
};

// Queues the quit message: the message loop ends once it reaches it, with
// `exit_code` as its result. Any thread.
void PostQuitMessage(int exit_code);

}  // namespace toolkit
