// The demo game's launcher. It records how it was started (see
// run_record.h) and, when a display is available, shows a small window with
// the game's name until the user closes it.
#include <gtk/gtk.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "run_record.h"

namespace {

// Writes the run record before GTK is touched, so a start without a display is recorded too. The
// record goes to the folder of the executable, found through /proc/self/exe, while the working
// folder is just reported in the record and the window. The helpers that gather these values
// return a fallback instead of failing, so the launch carries on with whatever could be found.
std::string OwnFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  // "/opt/demo/run" gives "/opt/demo"; a program directly under the root gives "/", not an empty
  // string.
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Empty when getcwd fails, for example because the folder has been deleted; the record and the
// window then show no folder.
std::string WorkingFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// The text has the form 2024-01-31T08:05:09Z, 20 characters, which fits the buffer. It stays empty
// if the time cannot be converted.
std::string UtcNow() {
  char text[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Any scale other than 1.0 also makes the text bold. The new label has a floating reference, which
// the box it is packed into takes over.
GtkWidget* Label(const std::string& text, double scale) {
  GtkWidget* label = gtk_label_new(nullptr);
  // Texts are data, never markup: an argument may hold "<" or "&".
  gtk_label_set_text(GTK_LABEL(label), text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  if (scale != 1.0) {
    PangoAttrList* attributes = pango_attr_list_new();
    // The list takes ownership of the inserted attributes, and the label holds its own reference
    // to the list, so one unref of the list is enough.
    pango_attr_list_insert(attributes, pango_attr_scale_new(scale));
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
  }
  return label;
}

// Needs GTK initialised, and blocks in the main loop until the window is destroyed.
void ShowWindow(const std::string& cwd, const std::vector<std::string>& arguments) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), DEMO_GAME_NAME);
  gtk_window_set_default_size(GTK_WINDOW(window), 420, 200);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  // Without this the loop would keep running after the window is closed.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  std::string started_with;
  for (const std::string& argument : arguments) {
    // For display only: "a b" and "c" become "a b c", so the boundaries are lost. A single empty
    // argument shows as "(none)".
    started_with += (started_with.empty() ? "" : " ") + argument;
  }
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 24);
  gtk_box_pack_start(GTK_BOX(box), Label(DEMO_GAME_NAME, 2.0), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), Label("The game has started.", 1.0), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box),
                     Label("Arguments: " + (started_with.empty() ? "(none)" : started_with), 1.0),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), Label("Folder: " + cwd, 1.0), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  gtk_main();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string cwd = WorkingFolder();
  const std::string block =
      demo::FormatRunRecord(UtcNow(), static_cast<long>(getpid()), cwd, arguments);
  // A failed write is reported but does not stop the launch or change the exit status.
  if (!demo::AppendRunRecord(OwnFolder(), block)) {
    std::fprintf(stderr, "%s: cannot write %s in %s\n", DEMO_GAME_NAME, demo::kRunRecordFile,
                 OwnFolder().c_str());
  }
  // GTK sees none of our arguments: they belong to the game.
  if (gtk_init_check(nullptr, nullptr)) ShowWindow(cwd, arguments);
  return 0;
}
