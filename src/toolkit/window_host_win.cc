// The Windows host of CWindowWnd: a caption-less popup, layered, whose
// pixels (client area and, when the skin asks for one, the shadow around it)
// the paint manager paints in memory and UpdateLayeredWindow puts on the
// screen. Sizes of the toolkit are logical pixels; the window has the
// device pixels of its monitor's DPI (the executable declares per-monitor
// awareness), so 920 logical pixels are 1840 device pixels at 192 DPI.
// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "toolkit/canvas_win.h"
#include "toolkit/image_cache.h"
#include "toolkit/window_host.h"

namespace toolkit {
namespace {

constexpr wchar_t kWindowClassName[] = L"ToolkitSkinnedWindow";
// Posted to the window itself when its pixels are out of date; several
// invalidations before it arrives make one repaint.
constexpr UINT kRepaintMessage = WM_APP + 2;
constexpr UINT_PTR kTooltipId = 1;

// The DPI of the window's monitor: GetDpiForWindow where the system has it
// (Windows 10), else the DPI of the screen.
UINT WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window =
      reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window) {
    if (UINT dpi = get_dpi_for_window(window)) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The signed coordinates of a mouse message (windowsx.h has them, with
// macros that would rename members of ours).
int MessageX(LPARAM lparam) { return static_cast<short>(LOWORD(lparam)); }
int MessageY(LPARAM lparam) { return static_cast<short>(HIWORD(lparam)); }

// The 32-bit top-down DIB a layered window is painted into, selected into a
// memory DC of its own. Kept from one repaint to the next: a new section for
// every frame would map, fault in and zero the whole surface each time.
class LayeredSurface {
 public:
  LayeredSurface() = default;
  ~LayeredSurface() { Release(); }
  LayeredSurface(const LayeredSurface&) = delete;
  LayeredSurface& operator=(const LayeredSurface&) = delete;

  // The surface at `width` x `height`, made or remade (zeroed: `*remade`) as
  // needed; false when the system could not make it.
  bool Fit(int width, int height, bool* remade) {
    *remade = false;
    if (pixels_ && width == width_ && height == height_) return true;
    *remade = true;
    Release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    memory_ = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    if (memory_) dib_ = ::CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib_ || !bits) {
      Release();
      return false;
    }
    old_ = ::SelectObject(memory_, dib_);
    pixels_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
  }
  HDC dc() const { return memory_; }
  std::uint32_t* pixels() const { return pixels_; }

 private:
  void Release() {
    if (memory_ && old_) ::SelectObject(memory_, old_);
    if (dib_) ::DeleteObject(dib_);
    if (memory_) ::DeleteDC(memory_);
    memory_ = nullptr;
    dib_ = nullptr;
    old_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = 0;
  }

  HDC memory_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The smallest rectangle holding every pixel in which frames `before` and
// `after` (`width` x `height`, rows of `width`) differ; false when they are
// the same.
bool ChangedBox(const std::uint32_t* before, const std::uint32_t* after, int width, int height,
                RECT* box) {
  const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  auto row_differs = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    return std::memcmp(before + at, after + at, row_bytes) != 0;
  };
  int top = 0;
  while (top < height && !row_differs(top)) ++top;
  if (top == height) return false;
  int bottom = height;
  while (!row_differs(bottom - 1)) --bottom;
  int left = width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* a = before + static_cast<std::size_t>(y) * width;
    const std::uint32_t* b = after + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = width;
    while (x > right && a[x - 1] == b[x - 1]) --x;
    right = std::max(right, x);
  }
  *box = RECT{left, top, right, bottom};
  return true;
}

}  // namespace

// The Win32 side of a window. Exists from creation to destruction.
struct CWindowWnd::NativeHost : CWindowWnd::Host {
  using Host::Host;
  ~NativeHost() override;

  HWND window = nullptr;        // the visible window; null offscreen
  HWND timer_window = nullptr;  // a message-only window for the timers offscreen
  HWND tooltip = nullptr;
  const CControlUI* tooltip_control = nullptr;  // the control the tooltip is for
  bool tracking_leave = false;                  // WM_MOUSELEAVE asked for
  bool releasing_capture = false;               // our own ReleaseCapture: not a lost press
  bool repaint_pending = false;
  bool painted = false;
  double scale = 1.0;                       // device pixels per logical pixel
  LayeredSurface surface;                   // the frame on screen
  std::vector<std::uint32_t> frame;         // the next frame, painted here first
  std::vector<std::uint32_t> shadow_layer;  // the frame's first layer, see Repaint
  int shadow_layer_width = 0;
  double shadow_layer_scale = 0;

  double Scale() const override { return scale; }
  bool CanShowShadow() const override { return true; }  // layered windows are translucent
  HWND MakeWindow(const std::wstring& title, int x, int y) override;
  void PrepareOffscreen() override { timer_window = MakeNativeWindow(L"", 0, 0, HWND_MESSAGE); }
  void Invalidate() override { RequestRepaint(); }
  bool GetWorkArea(UiRect* work) const override;
  void Move(int x, int y) override {
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void GetOuterPosition(int* x, int* y) const override;
  void Show(bool take_focus) override;
  void Hide() override { ::ShowWindow(window, SW_HIDE); }
  void Minimize() override { ::ShowWindow(window, SW_MINIMIZE); }
  void ShowNormal() override;
  bool IsVisible() const override { return ::IsWindowVisible(window); }
  bool IsMinimized() const override { return ::IsIconic(window); }
  void ApplySize() override;
  bool SetTimer(UINT id, UINT period_ms) override;
  void KillTimer(UINT id) override;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static bool RegisterWindowClass();
  // A window of the toolkit's class with this host; null when it cannot be made.
  HWND MakeNativeWindow(const std::wstring& title, DWORD style, DWORD ex_style, HWND parent);
  // The window that gets the timers.
  HWND TimerWindow() const { return window ? window : timer_window; }
  // Handles `msg` for the window; false leaves it to DefWindowProc.
  bool Handle(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // The point of a mouse message in logical client coordinates.
  POINT ClientPoint(LPARAM lparam) const;
  void Repaint();
  void RequestRepaint();
  void UpdateTooltip(int x, int y);
};

POINT CWindowWnd::NativeHost::ClientPoint(LPARAM lparam) const {
  // Device coordinates of the layered window, whose top-left is the shadow's.
  double x = MessageX(lparam) / scale - margin;
  double y = MessageY(lparam) / scale - margin;
  return POINT{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
}

void CWindowWnd::NativeHost::Repaint() {
  repaint_pending = false;
  CWindowWnd* wnd = owner();
  if (!wnd || !window) return;
  const int width = OuterWidth();
  const int height = OuterHeight();
  if (width <= 0 || height <= 0) return;

  bool remade = false;
  if (!surface.Fit(width, height, &remade)) return;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // The shadow depends on the size alone: it is drawn (its stretched middle
  // the most costly picture of the frame) only when the size changes, and
  // every frame starts from a copy of it.
  if (shadow_layer.size() != count || shadow_layer_width != width || shadow_layer_scale != scale) {
    shadow_layer.assign(count, 0u);
    shadow_layer_width = width;
    shadow_layer_scale = scale;
    if (margin > 0) {
      WinCanvas outer(PixelSurface{shadow_layer.data(), width, height, width}, scale);
      const WindowAttributes& attr = wnd->pm_.GetWindowAttributes();
      if (const Picture* shadow = GetImage(attr.shadow_image)) {
        outer.DrawNineSlice(*shadow, attr.shadow_corner,
                            UiRect{0, 0, client_width + 2 * margin, client_height + 2 * margin});
      }
    }
  }
  frame = shadow_layer;
  // The client area is the part of the surface inside the shadow.
  const int inset = WindowMargin();
  PixelSurface client{frame.data() + static_cast<std::size_t>(inset) * width + inset,
                      width - 2 * inset, height - 2 * inset, width};
  {
    WinCanvas canvas(client, scale);
    wnd->pm_.Paint(canvas);
  }
  // Only what differs from the frame on screen goes to the window: while an
  // installation runs, a status line and the progress bar, a small part of
  // the window (the system copies the dirty part alone, and Wine sends only
  // it to the X server).
  RECT dirty{0, 0, width, height};
  if (!remade && painted && !ChangedBox(surface.pixels(), frame.data(), width, height, &dirty)) {
    return;
  }
  for (LONG y = dirty.top; y < dirty.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    std::copy(frame.begin() + row + dirty.left, frame.begin() + row + dirty.right,
              surface.pixels() + row + dirty.left);
  }
  ::GdiFlush();
  SIZE size{width, height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  HDC screen = ::GetDC(nullptr);
  UPDATELAYEREDWINDOWINFO update{sizeof(update), screen, nullptr, &size,     surface.dc(),
                                 &source,        0,      &blend,  ULW_ALPHA, &dirty};
  ::UpdateLayeredWindowIndirect(window, &update);
  ::ReleaseDC(nullptr, screen);
  painted = true;
}

void CWindowWnd::NativeHost::RequestRepaint() {
  if (repaint_pending || !window) return;
  repaint_pending = ::PostMessageW(window, kRepaintMessage, 0, 0) != FALSE;
}

void CWindowWnd::NativeHost::ApplySize() {
  if (!window) return;
  ::SetWindowPos(window, nullptr, 0, 0, OuterWidth(), OuterHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Repaint();
}

void CWindowWnd::NativeHost::UpdateTooltip(int x, int y) {
  CWindowWnd* wnd = owner();
  if (!tooltip || !wnd) return;
  const CControlUI* control = wnd->pm_.FindControlAt(x, y, false);
  if (control == tooltip_control) return;
  tooltip_control = control;
  std::wstring text = wnd->pm_.GetToolTipAt(x, y);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = window;
  tool.uId = kTooltipId;
  if (control) {
    // The tip belongs to the control's rectangle: it hides when the pointer
    // leaves it.
    const UiRect& r = control->GetPos();
    tool.rect = RECT{ToWindowPixels(r.left + margin), ToWindowPixels(r.top + margin),
                     ToWindowPixels(r.right + margin), ToWindowPixels(r.bottom + margin)};
  }
  ::SendMessageW(tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = const_cast<wchar_t*>(text.c_str());  // copied by the control
  ::SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tooltip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

bool CWindowWnd::NativeHost::Handle(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  CWindowWnd* wnd = owner();
  if (!wnd) return false;
  *result = 0;
  switch (msg) {
    case kRepaintMessage:
      Repaint();
      return true;
    case WM_MOUSEMOVE: {
      if (!tracking_leave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        tracking_leave = ::TrackMouseEvent(&track) != FALSE;
      }
      POINT p = ClientPoint(lparam);
      wnd->pm_.OnMouseMove(p.x, p.y);
      UpdateTooltip(p.x, p.y);
      return true;
    }
    case WM_MOUSELEAVE:
      tracking_leave = false;
      tooltip_control = nullptr;
      wnd->pm_.OnMouseLeave();
      return true;
    case WM_SETCURSOR: {
      if (LOWORD(lparam) != HTCLIENT) return false;
      POINT p;
      ::GetCursorPos(&p);
      ::ScreenToClient(window, &p);
      POINT client = ClientPoint(MAKELPARAM(p.x, p.y));
      const bool hand = wnd->pm_.WantsHandCursorAt(client.x, client.y);
      ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
      *result = TRUE;
      return true;
    }
    case WM_LBUTTONDOWN: {
      POINT p = ClientPoint(lparam);
      PressResult press = wnd->pm_.OnMouseDown(p.x, p.y);
      if (press == PressResult::kStartDrag) {
        // The system moves the window while the button is down, as it does
        // for a title bar.
        releasing_capture = true;
        ::ReleaseCapture();
        releasing_capture = false;
        ::SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      } else if (press == PressResult::kControl) {
        ::SetCapture(window);  // the release comes to us wherever it happens
      }
      return true;
    }
    case WM_LBUTTONUP: {
      POINT p = ClientPoint(lparam);
      releasing_capture = true;
      ::ReleaseCapture();
      releasing_capture = false;
      // The click handler may close or hide the window, or open a modal
      // dialog: nothing of this host is used after it.
      wnd->pm_.OnMouseUp(p.x, p.y);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (!releasing_capture && reinterpret_cast<HWND>(lparam) != window) wnd->pm_.CancelPress();
      return true;
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) wnd->pm_.CancelPress();
      return false;
    case WM_KEYDOWN: {
      // Tab, Shift+Tab, Return and Space move and press the focus; with Ctrl
      // or Alt, and every other key, they are the system's.
      if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
      const bool shift = ::GetKeyState(VK_SHIFT) < 0;
      Key key;
      switch (wparam) {
        case VK_TAB:
          key = shift ? Key::kShiftTab : Key::kTab;
          break;
        case VK_RETURN:
          key = Key::kReturn;
          break;
        case VK_SPACE:
          key = Key::kSpace;
          break;
        default:
          return false;
      }
      return wnd->pm_.OnKeyDown(key);
    }
    case WM_TIMER:
      wnd->DispatchMessage(WM_TIMER, wparam, 0);
      return true;
    case WM_CLOSE:
      // A close request of the system (Alt+F4, the taskbar) is a WM_CLOSE
      // like any other, through the queue.
      wnd->PostMessage(WM_CLOSE, IDCANCEL, 0);
      return true;
    case WM_DPICHANGED: {
      scale = HIWORD(wparam) / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, OuterWidth(), OuterHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      tooltip_control = nullptr;
      Repaint();
      return true;
    }
    default:
      return false;
  }
}

LRESULT CALLBACK CWindowWnd::NativeHost::WindowProc(HWND hwnd, UINT msg, WPARAM wparam,
                                                    LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<NativeHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  LRESULT result = 0;
  if (host && host->Handle(msg, wparam, lparam, &result)) return result;
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

bool CWindowWnd::NativeHost::RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &NativeHost::WindowProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The executable's own icon, when it has one, for the taskbar and Alt+Tab.
    window_class.hIcon = ::LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(1));
    window_class.lpszClassName = kWindowClassName;
    return ::RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

HWND CWindowWnd::NativeHost::MakeNativeWindow(const std::wstring& title, DWORD style,
                                              DWORD ex_style, HWND parent) {
  if (!RegisterWindowClass()) return nullptr;
  return ::CreateWindowExW(ex_style, kWindowClassName, title.c_str(), style, 0, 0, 0, 0, parent,
                           nullptr, ::GetModuleHandleW(nullptr), this);
}

std::unique_ptr<CWindowWnd::Host> CWindowWnd::MakeHost(CWindowWnd* owner) {
  return std::make_unique<NativeHost>(owner);
}

CWindowWnd::NativeHost::~NativeHost() {
  // The tooltip is owned by the window and goes with it; so do its timers.
  if (window) ::DestroyWindow(window);
  if (timer_window) ::DestroyWindow(timer_window);
}

HWND CWindowWnd::NativeHost::MakeWindow(const std::wstring& title, int x, int y) {
  // A popup has no frame and no title bar; the minimise box and the system
  // menu let the taskbar minimise and restore it.
  window = MakeNativeWindow(title, WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU,
                            WS_EX_LAYERED | WS_EX_APPWINDOW, nullptr);
  if (!window) return nullptr;
  scale = WindowDpi(window) / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
  ::SetWindowPos(window, nullptr, ToWindowPixels(x) - WindowMargin(),
                 ToWindowPixels(y) - WindowMargin(), OuterWidth(), OuterHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE);

  tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  if (tooltip) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = kTooltipId;
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
  }
  Repaint();
  return window;
}

bool CWindowWnd::NativeHost::GetWorkArea(UiRect* work) const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return false;
  }
  const RECT& r = monitor.rcWork;
  *work = UiRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void CWindowWnd::NativeHost::GetOuterPosition(int* x, int* y) const {
  RECT rect;
  ::GetWindowRect(window, &rect);
  *x = rect.left;
  *y = rect.top;
}

void CWindowWnd::NativeHost::Show(bool take_focus) {
  // A layered window shows nothing until its pixels are given.
  if (!painted) Repaint();
  ::ShowWindow(window, take_focus ? SW_SHOW : SW_SHOWNA);
  if (take_focus) ::SetForegroundWindow(window);
}

void CWindowWnd::NativeHost::ShowNormal() {
  if (!painted) Repaint();
  ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
}

bool CWindowWnd::NativeHost::SetTimer(UINT id, UINT period_ms) {
  return TimerWindow() && ::SetTimer(TimerWindow(), id, period_ms, nullptr) != 0;
}

void CWindowWnd::NativeHost::KillTimer(UINT id) {
  if (TimerWindow()) ::KillTimer(TimerWindow(), id);
}

}  // namespace toolkit
