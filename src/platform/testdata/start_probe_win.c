/* Test helper for starting programs:
     start_probe OUT ARG...   writes its working folder and each argument,
                              one per line (UTF-8), to OUT; exit status 7
     start_probe --hold MS    stays MS milliseconds; exit status 0 */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static void WriteLine(FILE* out, const wchar_t* text) {
  char bytes[4096];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
  if (n > 0) fprintf(out, "%s\n", bytes);
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"--hold") == 0) {
    Sleep((DWORD)_wtoi(argv[2]));
    return 0;
  }
  if (argc < 2) return 2;
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == NULL) return 3;
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  WriteLine(out, folder);
  for (int i = 2; i < argc; ++i) WriteLine(out, argv[i]);
  fclose(out);
  return 7;
}
