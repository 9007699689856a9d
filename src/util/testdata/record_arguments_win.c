/* Test helper: records its working folder and each argument (one per line,
   in brackets, UTF-8) in the file "record" of its working folder, and exits
   7. */
#include <stdio.h>
#include <windows.h>

static void WriteUtf8(FILE* out, const wchar_t* text) {
  char bytes[4096];
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof(bytes), NULL, NULL);
  if (length > 0) fputs(bytes, out);
}

int wmain(int argc, wchar_t** argv) {
  wchar_t folder[MAX_PATH];
  FILE* out = _wfopen(L"record", L"wb");
  if (out == NULL) return 1;
  GetCurrentDirectoryW(MAX_PATH, folder);
  WriteUtf8(out, folder);
  fputs("\n", out);
  for (int i = 1; i < argc; ++i) {
    fputs("[", out);
    WriteUtf8(out, argv[i]);
    fputs("]\n", out);
  }
  fclose(out);
  return 7;
}
