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

}  // namespace
}  // namespace platform
