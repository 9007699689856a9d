#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/message_box.h"

namespace platform {
namespace {

std::string ToUtf8(const std::wstring& text) {
  static_assert(sizeof(wchar_t) == sizeof(gunichar), "wide strings are UTF-32 here");
  gchar* utf8 = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.c_str()),
                               static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
  std::string result = utf8 ? utf8 : "";
  g_free(utf8);
  return result;
}

void PrintToStderr(const std::wstring& text, const std::wstring& caption) {
  std::string line = ToUtf8(caption) + ": " + ToUtf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MessageBoxIcon) {
  PrintToStderr(text, caption);
}

void AnswerPendingMessageBoxes() {}

}  // namespace platform
