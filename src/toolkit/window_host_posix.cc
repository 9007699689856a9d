// The GTK 3 host of CWindowWnd: an undecorated window whose client area
// (and, where translucent windows are composited, the shadow around it) the
// paint manager paints with cairo.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/canvas_cairo_posix.h"
#include "toolkit/image_cache.h"
#include "toolkit/window_host.h"

namespace toolkit {

// The GTK side of a window: an undecorated GTK window whose drawing area
// the paint manager paints. Exists from creation to destruction.
struct CWindowWnd::NativeHost : CWindowWnd::Host {
  // What a timer's GLib source carries. It reaches the window through the shared token rather than
  // a host pointer, so a tick has something valid to look at for as long as the source exists.
  struct TimerData {
    std::shared_ptr<Token> token;
    UINT id;
  };

  using Host::Host;
  ~NativeHost() override;

  // An entry stays valid from SetTimer to KillTimer or destruction, because OnTimer never ends its
  // own source.
  std::map<UINT, guint> timers;  // timer id -> GLib source
  GtkWidget* window = nullptr;
  // A child of `window`, destroyed along with it. It covers the shadow margin too, so its event
  // coordinates are `margin` greater than those of the paint manager.
  GtkWidget* area = nullptr;
  // Made the first time a hand is wanted; the host owns the reference and drops it in its
  // destructor.
  GdkCursor* hand_cursor = nullptr;
  bool hand_shown = false;
  // Decodes the first frame's pictures while GTK builds the window.
  std::unique_ptr<ImagePrefetch> prefetch;

  bool CanShowShadow() const override;
  HWND MakeWindow(const std::wstring& title, int x, int y) override;
  // Only queues a draw: the painting happens later, in OnDraw, from the main loop. Before
  // MakeWindow there is no area and the call does nothing.
  void Invalidate() override {
    if (area) gtk_widget_queue_draw(area);
  }
  bool GetWorkArea(UiRect* work) const override;
  void Move(int x, int y) override { gtk_window_move(GTK_WINDOW(window), x, y); }
  void GetOuterPosition(int* x, int* y) const override {
    gtk_window_get_position(GTK_WINDOW(window), x, y);
  }
  void Show(bool take_focus) override;
  void Hide() override { gtk_widget_hide(window); }
  void Minimize() override { gtk_window_iconify(GTK_WINDOW(window)); }
  void ShowNormal() override {
    gtk_window_deiconify(GTK_WINDOW(window));
    Show(true);
  }
  bool IsVisible() const override { return gtk_widget_get_visible(window); }
  bool IsMinimized() const override;
  void ApplySize() override;
  bool SetTimer(UINT id, UINT period_ms) override;
  void KillTimer(UINT id) override;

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
  // GLib calls this when a timer's source is removed, so neither KillTimer nor the destructor
  // deletes the data itself.
  static void FreeTimer(gpointer data) { delete static_cast<TimerData*>(data); }

  void UpdateCursor(int x, int y);
};

namespace {

// Walks the tree depth first. A hidden control ends its branch, so pictures of visible children
// inside a hidden parent are not collected; a null root adds nothing.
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

// Paints in two layers, the shadow over the whole area and then the client area inside it. With no
// margin the first layer and the shift of the origin are skipped.
gboolean CWindowWnd::NativeHost::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return TRUE;
  CairoCanvas canvas(cr);
  if (host->margin > 0) {
    cairo_save(cr);
    // Painting alpha 0 with the default OVER operator would change nothing; SOURCE replaces the
    // pixels, making the margin transparent. The save and restore keep that operator away from the
    // drawing that follows.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const WindowAttributes& attr = wnd->pm_.GetWindowAttributes();
    // Without a shadow picture the margin simply stays transparent. With one, a client area of 120
    // x 80 and a margin of 10 give a rectangle of 140 x 100.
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

// Takes client coordinates, with the margin already subtracted. `hand_shown` remembers the last
// choice, so GDK is called only when the pointer crosses between hand and ordinary cursor, not on
// every motion.
void CWindowWnd::NativeHost::UpdateCursor(int x, int y) {
  CWindowWnd* wnd = owner();
  GdkWindow* gdk_window = gtk_widget_get_window(area);
  if (!wnd || !gdk_window) return;
  bool hand = wnd->pm_.WantsHandCursorAt(x, y);
  if (hand == hand_shown) return;
  hand_shown = hand;
  if (hand && !hand_cursor) {
    hand_cursor = gdk_cursor_new_from_name(gtk_widget_get_display(area), "pointer");
  }
  // A null cursor makes the window use its parent's cursor again.
  gdk_window_set_cursor(gdk_window, hand ? hand_cursor : nullptr);
}

gboolean CWindowWnd::NativeHost::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return FALSE;
  // From area to client coordinates: with a margin of 10, an event at 80.6 becomes 70. Over the
  // left or top shadow the result is negative.
  int x = static_cast<int>(event->x) - host->margin;
  int y = static_cast<int>(event->y) - host->margin;
  wnd->pm_.OnMouseMove(x, y);
  host->UpdateCursor(x, y);
  return TRUE;
}

gboolean CWindowWnd::NativeHost::OnPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  // Double and triple presses arrive after their single presses; only the
  // single ones count.
  if (!wnd || event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) {
    return FALSE;
  }
  int x = static_cast<int>(event->x) - host->margin;
  int y = static_cast<int>(event->y) - host->margin;
  // The paint manager decides what a press means. For a drag the window manager moves the window,
  // starting from the press's position on the screen, hence the root coordinates.
  if (wnd->pm_.OnMouseDown(x, y) == PressResult::kStartDrag) {
    gtk_window_begin_move_drag(GTK_WINDOW(host->window), static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  }
  return TRUE;
}

gboolean CWindowWnd::NativeHost::OnRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // The click handler may close or hide the window: nothing of `host` is
  // used after it.
  wnd->pm_.OnMouseUp(static_cast<int>(event->x) - host->margin,
                     static_cast<int>(event->y) - host->margin);
  return TRUE;
}

gboolean CWindowWnd::NativeHost::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  // Grabs and ungrabs also produce crossing events although the pointer has not moved away; only a
  // normal crossing counts as leaving.
  if (!wnd || event->mode != GDK_CROSSING_NORMAL) return FALSE;
  wnd->pm_.OnMouseLeave();
  return FALSE;
}

// Returning FALSE tells GTK to show no tip. The point is shifted to client coordinates for the
// lookups, and the control's rectangle is shifted back for GTK.
gboolean CWindowWnd::NativeHost::OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean,
                                                GtkTooltip* tooltip, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  if (!wnd) return FALSE;
  x -= host->margin;
  y -= host->margin;
  std::wstring text = wnd->pm_.GetToolTipAt(x, y);
  if (text.empty()) return FALSE;
  gtk_tooltip_set_text(tooltip, platform::EncodeUtf8(text).c_str());  // plain text, no markup
  if (CControlUI* control = wnd->pm_.FindControlAt(x, y, false)) {
    const UiRect& r = control->GetPos();
    // With a margin of 10, a control at 60,40,100,60 gives the area 70,50 with a size of 40 x 20.
    // The tip applies to that rectangle rather than to the whole drawing area.
    GdkRectangle area{r.left + host->margin, r.top + host->margin, r.width(), r.height()};
    gtk_tooltip_set_tip_area(tooltip, &area);
  }
  return TRUE;
}

gboolean CWindowWnd::NativeHost::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // A close request of the window manager is a WM_CLOSE like any other.
  NativeHost* host = static_cast<NativeHost*>(self);
  if (CWindowWnd* wnd = host->owner()) wnd->PostMessage(WM_CLOSE, IDCANCEL, 0);
  // TRUE stops GTK's default handling, which would destroy the widget while the host still points
  // to it.
  return TRUE;
}

namespace {

// The key of a key press that the paint manager takes, if it is one.
bool ManagerKey(const GdkEventKey& event, Key* key) {
  // The default mask leaves out Caps Lock and Num Lock, so the keys below keep working while
  // either is on.
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  // Ctrl+Tab, Alt+Return and the like belong to the desktop.
  if (modifiers & ~static_cast<guint>(GDK_SHIFT_MASK)) return false;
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
      // `*key` is left unset here, so callers may read it only after a true result.
      return false;
  }
}

}  // namespace

// FALSE passes the key on to the window's own GTK handling, both for keys that ManagerKey rejects
// and for those the paint manager does not use.
gboolean CWindowWnd::NativeHost::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  NativeHost* host = static_cast<NativeHost*>(self);
  CWindowWnd* wnd = host->owner();
  Key key;
  if (!wnd || !ManagerKey(*event, &key)) return FALSE;
  // The click it may send can close or hide the window: nothing of `host`
  // is used after it.
  return wnd->pm_.OnKeyDown(key) ? TRUE : FALSE;
}

gboolean CWindowWnd::NativeHost::OnTimer(gpointer data) {
  auto* timer = static_cast<TimerData*>(data);
  // A token without a window makes the tick do nothing. The handler may kill its own timer during
  // this call: GLib holds on to the callback data until the callback returns.
  if (CWindowWnd* wnd = timer->token->window) wnd->DispatchMessage(WM_TIMER, timer->id, 0);
  return G_SOURCE_CONTINUE;
}

void CWindowWnd::NativeHost::ApplySize() {
  if (!area) return;
  // The window is not resizable, so GTK sizes it by what its content requests; without this
  // request the area would not get its new size.
  gtk_widget_set_size_request(area, OuterWidth(), OuterHeight());
  // The window's gravity is its top-left corner: a resize keeps it in place.
  gtk_window_resize(GTK_WINDOW(window), OuterWidth(), OuterHeight());
}

// The Windows host defines this same function for its own NativeHost, so a build links just one of
// the two.
std::unique_ptr<CWindowWnd::Host> CWindowWnd::MakeHost(CWindowWnd* owner) {
  return std::make_unique<NativeHost>(owner);
}

// The timer sources go first, and removing each one frees its TimerData. Destroying the window
// takes the drawing area and the signal connections that carry `this` with it.
CWindowWnd::NativeHost::~NativeHost() {
  for (auto& timer : timers) g_source_remove(timer.second);
  if (window) gtk_widget_destroy(window);
  if (hand_cursor) g_object_unref(hand_cursor);
}

// A shadow needs both a visual with alpha and a running compositor; lacking either, the
// transparent margin could not show what lies behind the window.
bool CWindowWnd::NativeHost::CanShowShadow() const {
  GdkScreen* screen = gdk_screen_get_default();
  return screen && gdk_screen_get_rgba_visual(screen) && gdk_screen_is_composited(screen);
}

HWND CWindowWnd::NativeHost::MakeWindow(const std::wstring& title, int x, int y) {
  // Building the first GTK window loads the theme (tens of milliseconds);
  // the pictures of the first frame are decoded meanwhile on the other
  // processor.
  std::vector<std::wstring> shown;
  // The skin's control tree must already be in place, since the list comes from its root. The new
  // window has no scale yet, so the screen's is used for decoding.
  CollectShownImages(owner()->pm_.GetRoot(), &shown);
  if (!shown.empty()) prefetch = std::make_unique<ImagePrefetch>(shown, ScreenScale());

  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), platform::EncodeUtf8(title).c_str());
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  if (margin > 0) {
    // The visual has to be chosen before the window is realized below, and `margin` must be
    // settled before this call. App-paintable keeps the theme from filling the transparent part
    // with its background.
    gtk_widget_set_visual(window, gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)));
    gtk_widget_set_app_paintable(window, TRUE);
  }

  area = gtk_drawing_area_new();
  // A drawing area does not ask for pointer events by itself; without this mask the motion, button
  // and leave handlers would stay silent.
  gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                  GDK_BUTTON_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_widget_set_has_tooltip(area, TRUE);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), this);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnRelease), this);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(area, "query-tooltip", G_CALLBACK(OnQueryTooltip), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
  // Ahead of the window's own key handling, which would move GTK's focus.
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  gtk_container_add(GTK_CONTAINER(window), area);
  ApplySize();
  // `x` and `y` place the client area, and the shadow extends beyond it: 100 with a margin of 10
  // puts the window at 90.
  gtk_window_move(GTK_WINDOW(window), x - margin, y - margin);
  // Realizing creates the GDK window without showing it, so the work area can be looked up by
  // monitor before the first Show. The area is shown already but appears only with its parent.
  gtk_widget_realize(window);
  gtk_widget_show(area);
  return window;
}

// Tries the window's own monitor, then the primary one, then the first. A display may have no
// primary monitor, hence the last step; with no monitor at all `*work` is left untouched.
bool CWindowWnd::NativeHost::GetWorkArea(UiRect* work) const {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return false;
  GdkRectangle area;
  // GDK gives a position and a size, UiRect holds edges: y 30 and height 1050 become top 30 and
  // bottom 1080.
  gdk_monitor_get_workarea(monitor, &area);
  *work = UiRect{area.x, area.y, area.x + area.width, area.y + area.height};
  return true;
}

void CWindowWnd::NativeHost::Show(bool take_focus) {
  // Must come before the show, because the setting is read when the window is mapped. Presenting
  // afterwards also raises a window that was already visible.
  gtk_window_set_focus_on_map(GTK_WINDOW(window), take_focus);
  gtk_widget_show(window);
  if (take_focus) gtk_window_present(GTK_WINDOW(window));
}

bool CWindowWnd::NativeHost::IsMinimized() const {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  // A window not yet realized has no GDK window and counts as not minimized.
  return gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED);
}

bool CWindowWnd::NativeHost::SetTimer(UINT id, UINT period_ms) {
  // Setting an id again replaces its timer. Without this the map would forget the old source,
  // which would go on ticking with no way to stop it.
  KillTimer(id);
  auto* data = new TimerData{token, id};
  timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, period_ms, OnTimer, data, FreeTimer);
  return true;
}

// An unknown id is ignored, which SetTimer relies on for a first use. The entry is erased with its
// source so that the destructor does not remove the same source twice.
void CWindowWnd::NativeHost::KillTimer(UINT id) {
  auto found = timers.find(id);
  if (found == timers.end()) return;
  g_source_remove(found->second);
  timers.erase(found);
}

}  // namespace toolkit
