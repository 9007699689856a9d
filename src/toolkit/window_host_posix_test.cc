// The window host on a real main loop: posted messages from other threads,
// timers, close and quit. Under ctest these run on the Xvfb display with real
// GTK windows; without a display the same paths run offscreen.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <thread>
#include <vector>

#include "toolkit/display.h"
#include "toolkit/main_loop.h"
#include "toolkit/skin_test_fixture.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {
namespace {

using testing_support::ResourceFolder;

constexpr UINT kMsgPing = WM_USER + 1;
constexpr UINT kMsgLast = WM_USER + 2;

class LoopWindow : public WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"LoopWindow"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }  // a package path
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override {
    threads.push_back(std::this_thread::get_id());
    if (msg == kMsgPing) {
      pings.push_back(static_cast<int>(wparam));
      handled = true;
    } else if (msg == kMsgLast) {
      PostQuitMessage(static_cast<int>(lparam));
      handled = true;
    } else if (msg == WM_TIMER) {
      timer_ids.push_back(static_cast<UINT>(wparam));
      if (timer_ids.size() == 3) {
        KillTimer(1);
        PostQuitMessage(0);
      }
      handled = true;
    } else if (msg == WM_CLOSE) {
      closes.push_back(static_cast<UINT>(wparam));
    }
    return 0;
  }
  void OnFinalMessage(HWND) override { ++final_messages; }

  void InitWindow() override {
    MapNotify(kNotifyClick, L"b", [this](TNotifyUI&) { ++clicks; });
  }

  int clicks = 0;
  std::vector<int> pings;
  std::vector<UINT> timer_ids;
  std::vector<UINT> closes;
  std::vector<std::thread::id> threads;
  int final_messages = 0;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_.Write("skin.xml",
               "<Window caption='0,0,0,20'><HorizontalLayout bkcolor='#FF336699'>"
               "<Label name='l' text='x'/>"
               "<Button name='b' float='true' pos='60,40,100,60'/></HorizontalLayout></Window>");
    if (InitDisplay()) {
      ASSERT_NE(nullptr, window_.Create(nullptr, L"Host test", 0, 0, 0, 0, 120, 80));
      window_.ShowWindow();
    } else {
      ASSERT_TRUE(window_.CreateOffscreen(120, 80));
    }
  }

  // Runs the loop until `done` or `ms` pass; true when done.
  static bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
    gint64 end = g_get_monotonic_time() + ms * 1000;
    while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    return done();
  }

  ResourceFolder res_;
  LoopWindow window_;
};

TEST_F(WindowHostTest, MessagesPostedFromAnotherThreadArriveInOrderOnTheMainThread) {
  std::thread worker([this] {
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(window_.PostMessage(kMsgPing, i, 0));
    window_.PostMessage(kMsgLast, 0, 7);
  });
  EXPECT_EQ(7, CPaintManagerUI::MessageLoop());
  worker.join();
  ASSERT_EQ(200u, window_.pings.size());
  for (int i = 0; i < 200; ++i) ASSERT_EQ(i, window_.pings[i]);
  for (auto id : window_.threads) EXPECT_EQ(std::this_thread::get_id(), id);
}

TEST_F(WindowHostTest, PostingFromTheMainThreadAlwaysQueues) {
  window_.PostMessage(kMsgPing, 1, 0);
  EXPECT_TRUE(window_.pings.empty());
  window_.PostMessage(kMsgLast, 0, 0);
  EXPECT_EQ(0, CPaintManagerUI::MessageLoop());
  EXPECT_EQ(std::vector<int>{1}, window_.pings);
}

TEST_F(WindowHostTest, QuitPostedBeforeTheLoopEndsItAtOnce) {
  PostQuitMessage(3);
  EXPECT_EQ(3, CPaintManagerUI::MessageLoop());
}

TEST_F(WindowHostTest, TimerReachesTheCustomMessageOperation) {
  ASSERT_TRUE(window_.SetTimer(1, 20));
  gint64 start = g_get_monotonic_time();
  EXPECT_EQ(0, CPaintManagerUI::MessageLoop());
  EXPECT_GE(g_get_monotonic_time() - start, 3 * 20 * 1000 - 2000);
  EXPECT_EQ((std::vector<UINT>{1, 1, 1}), window_.timer_ids);
  // Killed: no more ticks.
  bool waited = false;
  g_timeout_add(
      120,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  RunUntil([&] { return waited; });
  EXPECT_EQ(3u, window_.timer_ids.size());
  EXPECT_FALSE(window_.SetTimer(2, 0));
}

TEST_F(WindowHostTest, CloseDestroysTheWindowAndDropsLaterMessages) {
  window_.Close(IDOK);
  window_.PostMessage(kMsgPing, 5, 0);  // queued behind the close
  EXPECT_TRUE(window_.IsCreated());
  RunUntil([&] { return window_.final_messages == 1; });
  EXPECT_EQ(1, window_.final_messages);
  EXPECT_EQ(std::vector<UINT>{IDOK}, window_.closes);
  EXPECT_EQ(IDOK, window_.GetCloseResult());
  EXPECT_FALSE(window_.IsCreated());
  EXPECT_EQ(nullptr, window_.GetHWND());
  RunPendingTasks();
  EXPECT_TRUE(window_.pings.empty());
  EXPECT_FALSE(window_.PostMessage(kMsgPing, 6, 0));
}

TEST_F(WindowHostTest, WorkersMayPostWhileTheWindowIsDestroyed) {
  std::atomic<bool> refused{false};
  std::atomic<int> posted{0};
  std::thread worker([&] {
    while (window_.PostMessage(kMsgPing, 0, 0)) ++posted;
    refused = true;
  });
  while (posted < 100) std::this_thread::yield();
  window_.Destroy();
  worker.join();
  EXPECT_TRUE(refused);
  RunPendingTasks();
  EXPECT_TRUE(window_.pings.empty());  // queued for a window that is gone
}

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
