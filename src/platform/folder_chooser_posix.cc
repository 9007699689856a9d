#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/folder_chooser.h"
#include "platform/utf8.h"

namespace platform {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// `path` or its nearest existing parent; empty when none exists.
std::string NearestExistingFolder(std::string path) {
  while (!path.empty()) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (IsFolder(path)) return path;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return "";
}

// The size the dialog asks for, when the work area has room for it: big
// enough to browse comfortably, not much bigger than the installer.
constexpr int kPreferredWidth = 760;
constexpr int kPreferredHeight = 520;

struct Placement {
  int x, y, width, height;
};

// The work area of the monitor `window` is on (the primary one without a
// window); false when the display reports none.
bool WorkAreaOf(GtkWidget* window, GdkRectangle* work) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* native = window ? gtk_widget_get_window(window) : nullptr;
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native)
                               : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return false;
  gdk_monitor_get_workarea(monitor, work);
  return true;
}

// Inside the work area, centred on the owner (on the work area without
// one), and moved back inside where centring would push it out.
Placement PlaceDialog(GtkWindow* owner) {
  GdkRectangle work{0, 0, kPreferredWidth, kPreferredHeight};
  WorkAreaOf(owner ? GTK_WIDGET(owner) : nullptr, &work);
  Placement place;
  place.width = std::min(kPreferredWidth, work.width);
  place.height = std::min(kPreferredHeight, work.height);
  GdkRectangle around = work;
  if (owner && gtk_widget_get_visible(GTK_WIDGET(owner))) {
    gtk_window_get_position(owner, &around.x, &around.y);
    gtk_window_get_size(owner, &around.width, &around.height);
  }
  place.x = around.x + (around.width - place.width) / 2;
  place.y = around.y + (around.height - place.height) / 2;
  place.x = std::max(work.x, std::min(place.x, work.x + work.width - place.width));
  place.y = std::max(work.y, std::min(place.y, work.y + work.height - place.height));
  return place;
}

// The file chooser widget inside the dialog, or null.
GtkWidget* FindChooserWidget(GtkWidget* dialog) {
  GList* children =
      gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(c->data)) found = GTK_WIDGET(c->data);
  }
  g_list_free(children);
  return found;
}

struct PlacedDialog {
  GtkWindow* dialog;
  Placement place;
};

// A signal handler (any emitter): gives the dialog our place.
void ApplyPlacement(gpointer, gpointer data) {
  const PlacedDialog* placed = static_cast<const PlacedDialog*>(data);
  // The dialog may hold itself at its remembered size as a minimum.
  gtk_widget_set_size_request(GTK_WIDGET(placed->dialog), -1, -1);
  gtk_window_resize(placed->dialog, placed->place.width, placed->place.height);
  gtk_window_move(placed->dialog, placed->place.x, placed->place.y);
}

}  // namespace

bool ChooseFolder(const std::wstring& start_folder, void* owner_window, std::wstring* chosen) {
  if (!gdk_display_get_default()) return false;
  GtkWindow* owner = owner_window ? GTK_WINDOW(owner_window) : nullptr;
  // The owner's title, and GTK's own button labels in the user's language.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      owner ? gtk_window_get_title(owner) : nullptr, owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
      g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL, g_dgettext("gtk30", "_Select"),
      GTK_RESPONSE_ACCEPT, nullptr);
  // The dialog sizes itself from the size it remembers from its last use (as
  // large as the screen allowed then) when realised, and again whenever its
  // chooser announces a new default size, which may come after it is shown.
  // Ours is applied after each of those.
  gtk_widget_realize(dialog);
  PlacedDialog placed{GTK_WINDOW(dialog), PlaceDialog(owner)};
  gtk_window_set_default_size(placed.dialog, placed.place.width, placed.place.height);
  ApplyPlacement(nullptr, &placed);
  g_signal_connect_after(dialog, "map", G_CALLBACK(ApplyPlacement), &placed);
  if (GtkWidget* widget = FindChooserWidget(dialog)) {
    if (g_signal_lookup("default-size-changed", G_OBJECT_TYPE(widget)) != 0) {
      g_signal_connect_after(widget, "default-size-changed", G_CALLBACK(ApplyPlacement), &placed);
    }
  }
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  std::string start = NearestExistingFolder(EncodeUtf8(start_folder));
  if (!start.empty()) gtk_file_chooser_set_current_folder(chooser, start.c_str());

  bool ok = false;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (path) {
      std::string folder = path;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      *chosen = DecodeUtf8(folder);
      ok = true;
      g_free(path);
    }
  }
  gtk_widget_destroy(dialog);
  return ok;
}

}  // namespace platform
