/* A DLL planted beside a program under test: loaded by anyone, it leaves
 * "<its own path>.loaded" holding the path of the program that loaded it.
 * run_e2e copies it under the names of the system DLLs a program could
 * take from its own folder. It exports nothing: Wine binds the imports a
 * program expects from it to stubs, so loading it is all that shows. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  WCHAR marker[MAX_PATH + 16];
  WCHAR program[MAX_PATH];
  DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcatW(marker, L".loaded");
  DWORD program_length = GetModuleFileNameW(NULL, program, MAX_PATH);
  HANDLE file = CreateFileW(marker, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, program, program_length * sizeof(WCHAR), &written, NULL);
    WriteFile(file, L"\r\n", 2 * sizeof(WCHAR), &written, NULL);
    CloseHandle(file);
  }
  return TRUE;
}
