// The GTK window host on the Xvfb display: placement on the monitor's work
// area and button events as the display delivers them.
#include <gtk/gtk.h>

#include "toolkit/window_host_fixture.h"

namespace toolkit {
namespace {

TEST_F(WindowHostTest, CentredOnTheWorkAreaThenResizedAroundTheTopLeftCorner) {
  if (window_.IsOffscreen()) GTEST_SKIP() << "no display";
  window_.CenterWindow();
  RunUntil([&] { return window_.IsWindowVisible(); });
  int x0, y0;
  window_.GetWindowPosition(&x0, &y0);
  GdkRectangle work;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  gdk_monitor_get_workarea(monitor ? monitor : gdk_display_get_monitor(display, 0), &work);
  EXPECT_EQ(work.x + (work.width - 120) / 2, x0);
  EXPECT_EQ(work.y + (work.height - 80) / 2, y0);

  window_.ResizeClient(150, 100);
  RunUntil([] { return false; }, 200);
  int x1, y1, cx, cy;
  window_.GetWindowPosition(&x1, &y1);
  window_.GetClientSize(&cx, &cy);
  EXPECT_EQ(x0, x1);
  EXPECT_EQ(y0, y1);
  EXPECT_EQ(150, cx);
  EXPECT_EQ(100, cy);
  EXPECT_EQ((UiRect{0, 0, 150, 100}), window_.FindControl(L"l")->GetPos());
}

// Sends a button event to the window's drawing area as the display would.
void SendButton(GtkWidget* window, GdkEventType type, double x, double y) {
  GtkWidget* area = gtk_bin_get_child(GTK_BIN(window));
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
  event->button.x = x;
  event->button.y = y;
  event->button.button = 1;
  event->button.time = GDK_CURRENT_TIME;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(area));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gtk_widget_event(area, event);
  gdk_event_free(event);
}

TEST_F(WindowHostTest, ButtonEventsOfTheDisplayClickByName) {
  if (window_.IsOffscreen()) GTEST_SKIP() << "no display";
  RunUntil([&] { return window_.IsWindowVisible(); });
  GtkWidget* native = static_cast<GtkWidget*>(window_.GetHWND());
  SendButton(native, GDK_BUTTON_PRESS, 70, 50);
  SendButton(native, GDK_BUTTON_RELEASE, 71, 51);
  EXPECT_EQ(1, window_.clicks);
  // A double press counts once: its extra event is not a second press.
  SendButton(native, GDK_BUTTON_PRESS, 70, 50);
  SendButton(native, GDK_2BUTTON_PRESS, 70, 50);
  SendButton(native, GDK_BUTTON_RELEASE, 70, 50);
  EXPECT_EQ(2, window_.clicks);
  SendButton(native, GDK_BUTTON_PRESS, 70, 50);
  SendButton(native, GDK_BUTTON_RELEASE, 10, 70);
  EXPECT_EQ(2, window_.clicks);
}

// Sends a key press to the window as the display would.
gboolean SendKey(GtkWidget* window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.keyval = keyval;
  event->key.state = state;
  event->key.time = GDK_CURRENT_TIME;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gboolean handled = gtk_widget_event(window, event);
  gdk_event_free(event);
  return handled;
}

TEST_F(WindowHostTest, KeysOfTheDisplayMoveTheFocusAndPress) {
  if (window_.IsOffscreen()) GTEST_SKIP() << "no display";
  RunUntil([&] { return window_.IsWindowVisible(); });
  GtkWidget* native = static_cast<GtkWidget*>(window_.GetHWND());
  CControlUI* button = window_.FindControl(L"b");
  // Nothing has the focus yet: Return presses nothing and goes on to GTK.
  EXPECT_FALSE(SendKey(native, GDK_KEY_Return));
  EXPECT_EQ(0, window_.clicks);
  EXPECT_TRUE(SendKey(native, GDK_KEY_Tab));
  EXPECT_EQ(button, window_.GetPaintManager().GetFocusedControl());
  EXPECT_TRUE(SendKey(native, GDK_KEY_Return));
  EXPECT_TRUE(SendKey(native, GDK_KEY_KP_Enter));
  EXPECT_TRUE(SendKey(native, GDK_KEY_space));
  EXPECT_EQ(3, window_.clicks);
  // Keys with Ctrl or Alt are the desktop's.
  EXPECT_FALSE(SendKey(native, GDK_KEY_Return, GDK_CONTROL_MASK));
  EXPECT_TRUE(SendKey(native, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK));
  EXPECT_EQ(3, window_.clicks);
  // A pointer press takes the focus away.
  SendButton(native, GDK_BUTTON_PRESS, 10, 70);
  SendButton(native, GDK_BUTTON_RELEASE, 10, 70);
  EXPECT_EQ(nullptr, window_.GetPaintManager().GetFocusedControl());
}

}  // namespace
}  // namespace toolkit
