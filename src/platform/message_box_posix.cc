#include <gtk/gtk.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// A box asked for by another thread, waiting for the main thread.
struct Request {
  std::wstring text;
  std::wstring caption;
  MessageBoxIcon icon;
  bool done = false;  // answered; the asking thread may return
};

struct State {
  std::mutex mutex;
  std::condition_variable answered;
  std::deque<std::shared_ptr<Request>> queued;   // not yet on screen
  std::vector<std::shared_ptr<Request>> active;  // on screen now
  bool auto_answer = false;       // set by AnswerPendingMessageBoxes until the loop runs again
  std::vector<GtkWidget*> shown;  // dialogs on screen (main thread only)
};

State& GetState() {
  static State* state = new State;  // lives as long as the process
  return *state;
}

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

bool HasDisplay() { return gdk_display_get_default() != nullptr; }

void PrintToStderr(const std::wstring& text, const std::wstring& caption) {
  std::string line = EncodeUtf8(caption) + ": " + EncodeUtf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// GTK 3 message dialogs no longer show the icon of their kind by
// themselves: it is put in front of the text, and on the window.
void AddKindIcon(GtkWidget* dialog, MessageBoxIcon icon) {
  const char* name = icon == MessageBoxIcon::kError ? "dialog-error" : "dialog-warning";
  gtk_window_set_icon_name(GTK_WINDOW(dialog), name);
  GtkWidget* text_area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GtkWidget* row = gtk_widget_get_parent(text_area);
  if (!GTK_IS_BOX(row)) return;
  GtkWidget* image = gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(row), image, 0);
  gtk_widget_show(image);
}

// Shows one box on the main thread and returns when it is answered.
void RunDialog(const std::wstring& text, const std::wstring& caption, MessageBoxIcon icon) {
  // The text is an argument of "%s", never a format or markup.
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL,
      icon == MessageBoxIcon::kError ? GTK_MESSAGE_ERROR : GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
      "%s", EncodeUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), EncodeUtf8(caption).c_str());
  AddKindIcon(dialog, icon);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  State& state = GetState();
  state.shown.push_back(dialog);
  gtk_dialog_run(GTK_DIALOG(dialog));
  state.shown.erase(std::find(state.shown.begin(), state.shown.end(), dialog));
  gtk_widget_destroy(dialog);
}

void MarkAnswered(const std::shared_ptr<Request>& request) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  request->done = true;
  state.active.erase(std::remove(state.active.begin(), state.active.end(), request),
                     state.active.end());
  state.answered.notify_all();
}

gboolean ShowQueuedBox(gpointer) {
  State& state = GetState();
  std::shared_ptr<Request> request;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.queued.empty()) return G_SOURCE_REMOVE;
    request = state.queued.front();
    state.queued.pop_front();
    state.active.push_back(request);
  }
  RunDialog(request->text, request->caption, request->icon);
  MarkAnswered(request);
  return G_SOURCE_REMOVE;
}

gboolean CloseShownDialogs(gpointer) {
  // Copy: answering a dialog ends its gtk_dialog_run, which edits the list.
  std::vector<GtkWidget*> shown = GetState().shown;
  for (GtkWidget* dialog : shown) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

gboolean EndAutoAnswer(gpointer) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.auto_answer = false;
  return G_SOURCE_REMOVE;
}

}  // namespace

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MessageBoxIcon icon) {
  if (!HasDisplay()) {
    PrintToStderr(text, caption);
    return;
  }
  if (IsMainThread()) {
    RunDialog(text, caption, icon);
    return;
  }
  State& state = GetState();
  auto request = std::make_shared<Request>(Request{text, caption, icon});
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.auto_answer) return;
  state.queued.push_back(request);
  g_idle_add_full(G_PRIORITY_DEFAULT, ShowQueuedBox, nullptr, nullptr);
  state.answered.wait(lock, [&] { return request->done; });
}

void AnswerPendingMessageBoxes() {
  State& state = GetState();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto& request : state.queued) request->done = true;
    for (auto& request : state.active) request->done = true;
    state.queued.clear();
    state.active.clear();
    state.answered.notify_all();
    if (!HasDisplay()) return;
    // The main thread may be about to block on the thread that asks next:
    // answer at once until its loop runs again.
    state.auto_answer = true;
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, EndAutoAnswer, nullptr, nullptr);
  if (IsMainThread()) {
    CloseShownDialogs(nullptr);
  } else {
    g_idle_add_full(G_PRIORITY_HIGH, CloseShownDialogs, nullptr, nullptr);
  }
}

}  // namespace platform
