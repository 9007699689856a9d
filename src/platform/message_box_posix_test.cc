// Message boxes: the standard-error form without a display, and the hand-over
// of a worker's box to the main thread, which must never deadlock a main
// thread that waits for that worker.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/message_box.h"

namespace platform {
namespace {

// Runs the main loop until `done` or 5 s pass.
bool IterateUntil(const std::atomic<bool>& done) {
  gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
  return done;
}

bool InitGtk() {
  gtk_disable_setlocale();
  return gtk_init_check(nullptr, nullptr);
}

TEST(MessageBoxTest, WithoutDisplayCaptionAndTextGoToStandardError) {
  // GTK is not initialised in this process: there is no display.
  ::testing::internal::CaptureStderr();
  ShowMessageBox(L"The process file is corrupted\uFF01", L"Error", MessageBoxIcon::kError);
  std::thread worker(
      [] { ShowMessageBox(L"Low %s %n space", L"Warning", MessageBoxIcon::kWarning); });
  worker.join();
  EXPECT_EQ("Error: The process file is corrupted\xEF\xBC\x81\nWarning: Low %s %n space\n",
            ::testing::internal::GetCapturedStderr());
}

TEST(MessageBoxTest, StopReleasesAWorkersBoxWhileTheMainThreadWaits) {
  if (!InitGtk()) GTEST_SKIP() << "no display";
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShowMessageBox(L"Game is running", L"Warning", MessageBoxIcon::kWarning);
    returned = true;
  });
  // The main thread does not run its loop, as while it waits in a stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned);
  AnswerPendingMessageBoxes();
  worker.join();
  EXPECT_TRUE(returned);

  // A box asked for after the answer, before the loop ran again, returns at
  // once too: the main thread may already be waiting for that worker.
  std::thread late([] { ShowMessageBox(L"late", L"Warning", MessageBoxIcon::kWarning); });
  late.join();
  // Once the loop runs again, boxes are shown again.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MessageBoxTest, WorkersBoxIsShownByTheMainLoopUntilAnswered) {
  if (!InitGtk()) GTEST_SKIP() << "no display";
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShowMessageBox(L"<b>not markup</b>", L"Caption 1", MessageBoxIcon::kError);
    returned = true;
  });
  struct Seen {
    bool dialog = false;
    std::string text;
    std::string icon;  // the name of the icon shown before the text
  } seen;
  // Once the box is on screen, look at it and answer it from the main thread.
  g_timeout_add(
      300,
      [](gpointer data) -> gboolean {
        auto* seen = static_cast<Seen*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
          const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
          if (GTK_IS_MESSAGE_DIALOG(w->data) && title && std::strcmp(title, "Caption 1") == 0 &&
              gtk_widget_get_visible(GTK_WIDGET(w->data))) {
            seen->dialog = true;
            gchar* text = nullptr;
            g_object_get(w->data, "text", &text, nullptr);
            seen->text = text ? text : "";
            g_free(text);
            GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(w->data));
            GList* row = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(area)));
            for (GList* c = row; c; c = c->next) {
              if (!GTK_IS_IMAGE(c->data) || !gtk_widget_get_visible(GTK_WIDGET(c->data))) continue;
              const gchar* name = nullptr;
              gtk_image_get_icon_name(GTK_IMAGE(c->data), &name, nullptr);
              if (name) seen->icon = name;
            }
            g_list_free(row);
          }
        }
        g_list_free(windows);
        AnswerPendingMessageBoxes();
        return G_SOURCE_REMOVE;
      },
      &seen);
  EXPECT_TRUE(IterateUntil(returned));
  worker.join();
  EXPECT_TRUE(seen.dialog);
  EXPECT_EQ("<b>not markup</b>", seen.text);
  EXPECT_EQ("dialog-error", seen.icon);
}

}  // namespace
}  // namespace platform
