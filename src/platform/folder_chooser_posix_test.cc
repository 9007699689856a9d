// The folder chooser on a real display: where it opens and what it returns.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/folder_chooser.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

struct Answer {
  gint response;
};

// Answers the first file chooser dialog on screen with `answer->response`.
gboolean AnswerChooser(gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  GList* windows = gtk_window_list_toplevels();
  bool answered = false;
  for (GList* w = windows; w && !answered; w = w->next) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      continue;
    }
    gtk_dialog_response(GTK_DIALOG(w->data), answer->response);
    answered = true;
  }
  g_list_free(windows);
  return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

class FolderChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    games_ = testsupport::MakeTempDir("Games");
  }
  std::string games_;
};

TEST_F(FolderChooserTest, OpensAtTheNearestExistingFolderAndReturnsTheChoice) {
  Answer answer{GTK_RESPONSE_ACCEPT};
  g_timeout_add(200, AnswerChooser, &answer);
  std::wstring chosen;
  // The default install folder does not exist yet: the dialog opens at its
  // nearest existing parent, which "Select" with nothing selected returns.
  ASSERT_TRUE(ChooseFolder(DecodeUtf8(games_ + "/Iron Harbor/app/"), nullptr, &chosen));
  EXPECT_EQ(DecodeUtf8(games_), chosen);  // no trailing separator
}

TEST_F(FolderChooserTest, CancelReturnsNothing) {
  Answer answer{GTK_RESPONSE_CANCEL};
  g_timeout_add(200, AnswerChooser, &answer);
  std::wstring chosen = L"unchanged";
  EXPECT_FALSE(ChooseFolder(DecodeUtf8(games_), nullptr, &chosen));
  EXPECT_EQ(L"unchanged", chosen);
}

// What the dialog looked like on screen once its size had settled (GTK maps
// it at the size it remembers and takes ours right after), taken just
// before cancelling it.
struct Looks {
  bool seen = false;
  int ticks = 0;
  int last_width = -1, last_height = -1;
  std::string title, cancel_label, select_label;
  int x = 0, y = 0, width = 0, height = 0;
};

gboolean LookAtChooserAndCancel(gpointer data) {
  auto* looks = static_cast<Looks*>(data);
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
      dialog = GTK_WIDGET(w->data);
    }
  }
  g_list_free(windows);
  if (!dialog) return G_SOURCE_CONTINUE;
  int width, height;
  gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
  const bool settled = width == looks->last_width && height == looks->last_height;
  looks->last_width = width;
  looks->last_height = height;
  if (!settled && ++looks->ticks < 30) return G_SOURCE_CONTINUE;
  looks->seen = true;
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  looks->title = title ? title : "";
  auto label = [dialog](gint response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    const char* text = button ? gtk_button_get_label(GTK_BUTTON(button)) : nullptr;
    return std::string(text ? text : "");
  };
  looks->cancel_label = label(GTK_RESPONSE_CANCEL);
  looks->select_label = label(GTK_RESPONSE_ACCEPT);
  gtk_window_get_position(GTK_WINDOW(dialog), &looks->x, &looks->y);
  gtk_window_get_size(GTK_WINDOW(dialog), &looks->width, &looks->height);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return G_SOURCE_REMOVE;
}

TEST_F(FolderChooserTest, TitledLikeItsOwnerInsideTheWorkAreaAndCentredOnIt) {
  GtkWidget* owner = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(owner), "Iron Harbor");
  gtk_window_set_default_size(GTK_WINDOW(owner), 920, 496);
  gtk_window_move(GTK_WINDOW(owner), 200, 150);
  gtk_widget_show(owner);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  int owner_x, owner_y, owner_w, owner_h;
  gtk_window_get_position(GTK_WINDOW(owner), &owner_x, &owner_y);
  gtk_window_get_size(GTK_WINDOW(owner), &owner_w, &owner_h);

  Looks looks;
  g_timeout_add(100, LookAtChooserAndCancel, &looks);
  std::wstring chosen;
  EXPECT_FALSE(ChooseFolder(DecodeUtf8(games_), owner, &chosen));
  gtk_widget_destroy(owner);
  ASSERT_TRUE(looks.seen);

  EXPECT_EQ("Iron Harbor", looks.title);
  // GTK's own labels, translated into the user's language by GTK's catalog.
  EXPECT_EQ(g_dgettext("gtk30", "_Cancel"), looks.cancel_label);
  EXPECT_EQ(g_dgettext("gtk30", "_Select"), looks.select_label);
  GdkRectangle work;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  gdk_monitor_get_workarea(monitor ? monitor : gdk_display_get_monitor(display, 0), &work);
  EXPECT_GE(looks.x, work.x);
  EXPECT_GE(looks.y, work.y);
  EXPECT_LE(looks.x + looks.width, work.x + work.width);
  EXPECT_LE(looks.y + looks.height, work.y + work.height);
  // No bigger than needed: not larger than the installer's window by much.
  EXPECT_LE(looks.width, 920);
  EXPECT_LE(looks.height, 600);
  EXPECT_NEAR(owner_x + owner_w / 2, looks.x + looks.width / 2, 2);
  EXPECT_NEAR(owner_y + owner_h / 2, looks.y + looks.height / 2, 2);
}

}  // namespace
}  // namespace platform
