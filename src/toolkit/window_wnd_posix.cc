/*
 * Hosts a window on GTK 3. Create first lets OnCreate load the controls, then builds an
 * undecorated toplevel with one drawing area, whose signals reach the paint manager in client
 * coordinates. Host holds the state that lives as long as the window, including the client size
 * and the shadow margin that GTK sees added on both sides. Its Token is shared with queued
 * messages and timers, and nulling the window in it turns late arrivals into no-ops.
 * CreateOffscreen follows the same path without widgets. Destroy and the destructor clear the
 * token before the widgets go.
 */
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/canvas_cairo_posix.h"
#include "toolkit/display.h"
#include "toolkit/image_cache.h"
#include "toolkit/main_loop.h"
#include "toolkit/window_wnd.h"

namespace toolkit {

// The native side of a window. Exists from creation to destruction.
struct CWindowWnd::Host {
  // Owned by the GLib source, which deletes it through FreeTimer when the source is removed. The
  // shared token stays readable even if Host is already gone.
  struct TimerData {
    std::shared_ptr<Token> token;
    UINT id;
  };

  explicit Host(CWindowWnd* owner) : token(std::make_shared<Token>(Token{owner})) {}

  std::shared_ptr<Token> token;
  std::map<UINT, guint> timers;  // timer id -> GLib source
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  GdkCursor* hand_cursor = nullptr;
  // The cursor state last given to GDK, so UpdateCursor calls GDK only on a change.
  bool hand_shown = false;
  int margin = 0;  // shadow width around the client area (0: no shadow)
  int client_width = 0;
  int client_height = 0;
  // Decodes the first frame's pictures while GTK builds the window.
  std::unique_ptr<ImagePrefetch> prefetch;

  // Null once destruction has begun, so the signal handlers test it before anything else.
  CWindowWnd* owner() const { return token->window; }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                                 gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnTimer(gpointer data);
  static void FreeTimer(gpointer data) { delete static_cast<TimerData*>(data); }

  void UpdateCursor(int x, int y);
  void ApplySize();
};

namespace {

// Walks the tree parent first. A hidden control ends the walk for its whole subtree, so pictures
// below it are not collected.
void CollectShownImages(const CControlUI* control, std::vector<std::wstring>* files) {
  if (control == nullptr || !control->IsVisible()) return;
  control->CollectShownImages(files);
  for (int i = 0; i < control->GetCount(); ++i) CollectShownImages(control->GetItemAt(i), files);
}

// The device scale GTK will give a new window: that of the screen.
double ScreenScale() {
  GdkScreen* screen = gdk_screen_get_default();
  GdkWindow* root = screen ? gdk_screen_get_root_window(screen) : nullptr;
  return root ? gdk_window_get_scale_factor(root) : 1;
}

}  // namespace

gboolean CWindowWnd::Host::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return TRUE;
  CairoCanvas canvas(cr);
  if (host->margin > 0) {
    // Painting alpha 0 with the default OVER operator would change nothing; SOURCE overwrites the
    // pixels, so the shadow blends onto clear ones. The restore brings OVER back for the drawing
    // that follows.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const WindowAttributes& attr = wnd->pm_.GetWindowAttributes();
    if (const Picture* shadow = GetImage(attr.shadow_image)) {
      canvas.DrawNineSlice(*shadow, attr.shadow_corner,
                           UiRect{0, 0, host->client_width + 2 * host->margin,
                                  host->client_height + 2 * host->margin});
    }
    // The canvas draws through `cr`: the client area starts inside the shadow.
    cairo_translate(cr, host->margin, host->margin);
  }
  wnd->pm_.Paint(canvas);
  return TRUE;
}

void CWindowWnd::Host::UpdateCursor(int x, int y) {
  CWindowWnd* wnd = owner();
  GdkWindow* gdk_window = gtk_widget_get_window(area);
  if (!wnd || !gdk_window) return;
  bool hand = wnd->pm_.WantsHandCursorAt(x, y);
  if (hand == hand_shown) return;
  hand_shown = hand;
  // Created on first need and kept until the window is destroyed. A null cursor lets the area
  // inherit the cursor of its parent window.
  if (hand && !hand_cursor) {
    hand_cursor = gdk_cursor_new_from_name(gtk_widget_get_display(area), "pointer");
  }
  gdk_window_set_cursor(gdk_window, hand ? hand_cursor : nullptr);
}

gboolean CWindowWnd::Host::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return FALSE;
  // Event positions count from the outer edge of the shadow. With a margin of 12, an event at 30
  // is client 18, and one at 5, on the shadow, becomes -7.
  int x = static_cast<int>(event->x) - host->margin;
  int y = static_cast<int>(event->y) - host->margin;
  wnd->pm_.OnMouseMove(x, y);
  host->UpdateCursor(x, y);
  return TRUE;
}

gboolean CWindowWnd::Host::OnPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  // Double and triple presses arrive after their single presses; only the
  // single ones count.
  if (!wnd || event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) {
    return FALSE;
  }
  int x = static_cast<int>(event->x) - host->margin;
  int y = static_cast<int>(event->y) - host->margin;
  // A press on a dragging part hands the move to the window manager, which needs the button, the
  // screen position and the time of the original event.
  if (wnd->pm_.OnMouseDown(x, y) == PressResult::kStartDrag) {
    gtk_window_begin_move_drag(GTK_WINDOW(host->window), static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  }
  return TRUE;
}

gboolean CWindowWnd::Host::OnRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // The click handler may close or hide the window: nothing of `host` is
  // used after it.
  wnd->pm_.OnMouseUp(static_cast<int>(event->x) - host->margin,
                     static_cast<int>(event->y) - host->margin);
  return TRUE;
}

gboolean CWindowWnd::Host::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  // Grabs also produce leave events although the pointer has not moved out. Passing those on would
  // clear the hover state under a resting pointer.
  if (!wnd || event->mode != GDK_CROSSING_NORMAL) return FALSE;
  wnd->pm_.OnMouseLeave();
  return FALSE;
}

gboolean CWindowWnd::Host::OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean, GtkTooltip* tooltip,
                                          gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return FALSE;
  x -= host->margin;
  y -= host->margin;
  std::wstring text = wnd->pm_.GetToolTipAt(x, y);
  if (text.empty()) return FALSE;
  gtk_tooltip_set_text(tooltip, platform::EncodeUtf8(text).c_str());  // plain text, no markup
  // The tip area ties the text to this control's rectangle. GTK expects it in widget coordinates,
  // so the margin taken off above is added again.
  if (CControlUI* control = wnd->pm_.FindControlAt(x, y, false)) {
    const UiRect& r = control->GetPos();
    GdkRectangle area{r.left + host->margin, r.top + host->margin, r.width(), r.height()};
    gtk_tooltip_set_tip_area(tooltip, &area);
  }
  return TRUE;
}

gboolean CWindowWnd::Host::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // A close request of the window manager is a WM_CLOSE like any other.
  Host* host = static_cast<Host*>(self);
  if (CWindowWnd* wnd = host->owner()) wnd->PostMessage(WM_CLOSE, IDCANCEL, 0);
  // TRUE keeps GTK from destroying the window itself. It stays until the queued WM_CLOSE is
  // handled, and a subclass may still refuse it.
  return TRUE;
}

namespace {

// The key of a key press that the paint manager takes, if it is one.
bool ManagerKey(const GdkEventKey& event, Key* key) {
  // The mask drops Caps Lock and Num Lock, so the keys work the same with a lock on.
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  // Ctrl+Tab, Alt+Return and the like belong to the desktop.
  if (modifiers & ~static_cast<guint>(GDK_SHIFT_MASK)) return false;
  // Shift matters for Tab alone: Shift+Return and Shift+Space act like the plain keys.
  const bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
  switch (event.keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
      *key = shift ? Key::kShiftTab : Key::kTab;
      return true;
    case GDK_KEY_ISO_Left_Tab:  // Shift+Tab on most layouts
      *key = Key::kShiftTab;
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      *key = Key::kReturn;
      return true;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      *key = Key::kSpace;
      return true;
    default:
      return false;
  }
}

}  // namespace

gboolean CWindowWnd::Host::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  Host* host = static_cast<Host*>(self);
  CWindowWnd* wnd = host->owner();
  Key key;
  // FALSE sends a key that is not taken on to GTK's own handling. `key` is set whenever ManagerKey
  // returns true.
  if (!wnd || !ManagerKey(*event, &key)) return FALSE;
  // The click it may send can close or hide the window: nothing of `host`
  // is used after it.
  return wnd->pm_.OnKeyDown(key) ? TRUE : FALSE;
}

gboolean CWindowWnd::Host::OnTimer(gpointer data) {
  auto* timer = static_cast<TimerData*>(data);
  // The handler may kill this timer or destroy the window. GLib keeps a source removed during its
  // own dispatch removed, even though CONTINUE is returned.
  if (CWindowWnd* wnd = timer->token->window) wnd->DispatchMessage(WM_TIMER, timer->id, 0);
  return G_SOURCE_CONTINUE;
}

// Without an area, offscreen or during OnCreate, this does nothing, and Create calls it once the
// area exists. The window is not resizable, so GTK takes its size from the area's size request. A
// client of 400 × 300 with a margin of 12 asks for 424 × 324.
void CWindowWnd::Host::ApplySize() {
  if (!area) return;
  gtk_widget_set_size_request(area, client_width + 2 * margin, client_height + 2 * margin);
  gtk_window_resize(GTK_WINDOW(window), client_width + 2 * margin, client_height + 2 * margin);
}

CWindowWnd::CWindowWnd() = default;

// Cleans up a window that was not destroyed before; after Destroy, `host_` is null and nothing is
// left to do. OnFinalMessage is not called, because the derived part of the object is already gone
// and its override could not run.
CWindowWnd::~CWindowWnd() {
  if (!host_) return;
  {
    std::lock_guard<std::mutex> lock(post_mutex_);
    post_token_.reset();
  }
  // Messages already in the queue hold their own reference to the token and find null here.
  host_->token->window = nullptr;
  for (auto& timer : host_->timers) g_source_remove(timer.second);
  if (host_->window) gtk_widget_destroy(host_->window);
  if (host_->hand_cursor) g_object_unref(host_->hand_cursor);
}

HWND CWindowWnd::Create(HWND, const std::wstring& title, unsigned, unsigned, int x, int y, int cx,
                        int cy, HWND) {
  if (IsCreated() || !InitDisplay()) return nullptr;
  host_ = std::make_unique<Host>(this);
  Host* host = host_.get();
  // Set before OnCreate, so messages posted from there are accepted.
  SetPostToken(host->token);
  host->client_width = cx;
  host->client_height = cy;
  pm_.SetClientSize(cx, cy);
  // The callback holds a plain pointer to Host, so Destroy and the failure path below clear it
  // before Host is freed. Invalidations during OnCreate find no area and do nothing.
  pm_.SetInvalidateCallback([host] {
    if (host->area) gtk_widget_queue_draw(host->area);
  });
  // Runs before any widget exists, because the shadow settings and the first frame's pictures come
  // from what it loads. `hwnd_` is still null, so showing or centring from OnCreate has no effect,
  // while ResizeClient changes the size used below.
  if (!OnCreate()) {
    pm_.SetInvalidateCallback(nullptr);
    SetPostToken(nullptr);
    host_.reset();
    return nullptr;
  }

  // Building the first GTK window loads the theme (tens of milliseconds);
  // the pictures of the first frame are decoded meanwhile on the other
  // processor.
  std::vector<std::wstring> shown;
  CollectShownImages(pm_.GetRoot(), &shown);
  if (!shown.empty()) host->prefetch = std::make_unique<ImagePrefetch>(shown, ScreenScale());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  host->window = window;
  gtk_window_set_title(GTK_WINDOW(window), platform::EncodeUtf8(title).c_str());
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  const WindowAttributes& attr = pm_.GetWindowAttributes();
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  // The shadow needs an alpha visual, a compositor and a picture that loads. If one is missing,
  // the margin stays 0 and the window is exactly the client area. The visual has to be chosen
  // before the window is realized.
  if (attr.show_shadow && attr.shadow_size > 0 && rgba && gdk_screen_is_composited(screen) &&
      GetImage(attr.shadow_image)) {
    gtk_widget_set_visual(window, rgba);
    gtk_widget_set_app_paintable(window, TRUE);
    host->margin = attr.shadow_size;
  }

  GtkWidget* area = gtk_drawing_area_new();
  host->area = area;
  // A drawing area does not ask for pointer events by itself; without this mask the mouse handlers
  // would stay silent.
  gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                  GDK_BUTTON_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_widget_set_has_tooltip(area, TRUE);
  g_signal_connect(area, "draw", G_CALLBACK(Host::OnDraw), host);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(Host::OnMotion), host);
  g_signal_connect(area, "button-press-event", G_CALLBACK(Host::OnPress), host);
  g_signal_connect(area, "button-release-event", G_CALLBACK(Host::OnRelease), host);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(Host::OnLeave), host);
  g_signal_connect(area, "query-tooltip", G_CALLBACK(Host::OnQueryTooltip), host);
  g_signal_connect(window, "delete-event", G_CALLBACK(Host::OnDelete), host);
  // Ahead of the window's own key handling, which would move GTK's focus.
  g_signal_connect(window, "key-press-event", G_CALLBACK(Host::OnKeyPress), host);
  gtk_container_add(GTK_CONTAINER(window), area);
  host->ApplySize();
  // Shifts the window so that the client area, not the shadow, lands on (x, y): x = 100 with a
  // margin of 12 moves it to 88.
  gtk_window_move(GTK_WINDOW(window), x - host->margin, y - host->margin);
  // Creates the GDK window without mapping it, so monitor lookup and cursor changes work while the
  // window is still hidden. ShowWindow makes it appear.
  gtk_widget_realize(window);
  gtk_widget_show(area);
  hwnd_ = window;
  return hwnd_;
}

bool CWindowWnd::CreateOffscreen(int cx, int cy) {
  if (IsCreated()) return false;
  host_ = std::make_unique<Host>(this);
  SetPostToken(host_->token);
  host_->client_width = cx;
  host_->client_height = cy;
  pm_.SetClientSize(cx, cy);
  // Set before OnCreate, so IsCreated is already true inside it; in Create it turns true only at
  // the end.
  offscreen_ = true;
  if (!OnCreate()) {
    offscreen_ = false;
    SetPostToken(nullptr);
    host_.reset();
    return false;
  }
  return true;
}

void CWindowWnd::CenterWindow() {
  if (!hwnd_) return;
  GtkWindow* window = GTK_WINDOW(host_->window);
  GdkDisplay* display = gtk_widget_get_display(host_->window);
  GdkWindow* gdk_window = gtk_widget_get_window(host_->window);
  // The primary monitor can be null on some displays, so the first monitor is the last resort.
  // With no monitor at all the window stays where it is.
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle work;
  gdk_monitor_get_workarea(monitor, &work);
  const int outer_w = host_->client_width + 2 * host_->margin;
  const int outer_h = host_->client_height + 2 * host_->margin;
  // Centring the outer size also centres the client area, as the margin is equal on both sides. A
  // work area 1920 wide from 0 and an outer width of 424 give x = 748.
  int x = work.x + (work.width - outer_w) / 2;
  int y = work.y + (work.height - outer_h) / 2;
  // A window larger than the work area keeps its top-left corner on it.
  gtk_window_move(window, x > work.x ? x : work.x, y > work.y ? y : work.y);
}

void CWindowWnd::ShowWindow(bool show, bool take_focus) {
  if (!hwnd_) return;
  GtkWindow* window = GTK_WINDOW(host_->window);
  if (!show) {
    // The release of a held button may not reach a hidden window, so the press is dropped first.
    pm_.CancelPress();
    gtk_widget_hide(host_->window);
    return;
  }
  // Takes effect when the window is mapped, so it has to come before the show. The present call
  // below also raises a window that is already visible.
  gtk_window_set_focus_on_map(window, take_focus);
  gtk_widget_show(host_->window);
  if (take_focus) gtk_window_present(window);
}

void CWindowWnd::ShowWindowCommand(int command) {
  if (!hwnd_) return;
  GtkWindow* window = GTK_WINDOW(host_->window);
  switch (command) {
    case SW_HIDE:
      ShowWindow(false);
      break;
    case SW_MINIMIZE:
      pm_.CancelPress();
      gtk_window_iconify(window);
      break;
    // Shows without activating, unlike SW_SHOWNORMAL. An unknown command is treated as a restore.
    case SW_SHOW:
      ShowWindow(true, false);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    default:
      gtk_window_deiconify(window);
      ShowWindow(true, true);
      break;
  }
}

// A minimised window still counts as visible.
bool CWindowWnd::IsWindowVisible() const { return hwnd_ && gtk_widget_get_visible(host_->window); }

// Reads the state GDK last received. Minimising is a request to the window manager, so the answer
// can lag behind ShowWindowCommand.
bool CWindowWnd::IsMinimized() const {
  if (!hwnd_) return false;
  GdkWindow* gdk_window = gtk_widget_get_window(host_->window);
  return gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED);
}

// Tests `host_` rather than `hwnd_`, so it also works offscreen, where just the stored size and
// the paint manager change.
void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!host_) return;
  host_->client_width = cx;
  host_->client_height = cy;
  pm_.SetClientSize(cx, cy);
  // The window's gravity is its top-left corner: a resize keeps it in place.
  host_->ApplySize();
}

// The size leaves out the shadow and is 0 × 0 without a window.
void CWindowWnd::GetClientSize(int* cx, int* cy) const {
  *cx = host_ ? host_->client_width : 0;
  *cy = host_ ? host_->client_height : 0;
}

void CWindowWnd::GetWindowPosition(int* x, int* y) const {
  *x = *y = 0;
  if (!hwnd_) return;
  gtk_window_get_position(GTK_WINDOW(host_->window), x, y);
  *x += host_->margin;
  *y += host_->margin;
}

// Moving `host_` out first makes a nested Destroy return at once. Host is freed when this call
// returns, so a handler that led here must not touch it afterwards.
void CWindowWnd::Destroy() {
  if (!host_) return;
  HWND old = hwnd_;
  {
    // The lock ends before the widgets are destroyed: PostMessage takes the same mutex, which
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(post_mutex_);
    post_token_.reset();
  }
  std::unique_ptr<Host> host = std::move(host_);
  host->token->window = nullptr;
  for (auto& timer : host->timers) g_source_remove(timer.second);
  // Cleared before the press is cancelled, so a repaint request from that no longer reaches the
  // widgets.
  pm_.SetInvalidateCallback(nullptr);
  pm_.CancelPress();
  if (host->window) gtk_widget_destroy(host->window);
  if (host->hand_cursor) g_object_unref(host->hand_cursor);
  hwnd_ = nullptr;
  offscreen_ = false;
  // IsCreated is already false here. For an offscreen window `old` is null.
  OnFinalMessage(old);
}

bool CWindowWnd::SetTimer(UINT id, UINT period_ms) {
  if (!host_ || period_ms == 0) return false;
  // Without this, a restart would overwrite the stored source id and leave the old source firing.
  // The wait also starts over: a timer restarted with 500 ms ticks next after 500 ms.
  KillTimer(id);
  auto* data = new Host::TimerData{host_->token, id};
  host_->timers[id] =
      g_timeout_add_full(G_PRIORITY_DEFAULT, period_ms, Host::OnTimer, data, Host::FreeTimer);
  return true;
}

void CWindowWnd::KillTimer(UINT id) {
  if (!host_) return;
  auto found = host_->timers.find(id);
  if (found == host_->timers.end()) return;
  // Removing the source also frees its TimerData. An id that is not running was ignored above.
  g_source_remove(found->second);
  host_->timers.erase(found);
}

}  // namespace toolkit
