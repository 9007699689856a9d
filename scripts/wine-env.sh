# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine (the Windows
# tests, the Windows demo and benchmark). Only Wine's 64-bit loader is
# installed: no 32-bit code runs on our machines.
#
#   wine_env PREFIX     exports the settings every Wine run here uses, for PREFIX
#   make_wine_prefix    makes the prefix of wine_env afresh (its log on stdout)
#   $wine $wineserver   the loader and the server
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

wine_env() {
  WINEPREFIX="$(realpath -m "$1")"
  export WINEPREFIX
  # winemenubuilder is off: shortcuts must not turn into menu entries and
  # icons in the host user's own folders.
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
  # C.UTF-8, which every Debian has: Wine names the host's files in UTF-8 (a
  # locale the host lacks would leave it ASCII, and non-ASCII file names would
  # fail), and its Windows locale is English (United States), ANSI code page
  # 1252, whatever the host's own settings are.
  unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
  export LANG=C.UTF-8
}

make_wine_prefix() {
  rm -rf "$WINEPREFIX"
  "$wine" wineboot --init
  "$wineserver" -w
  # Wine links the profile's Desktop, Documents, ... to the host user's home;
  # inside the prefix they become folders of their own, so that nothing a
  # program writes there reaches the host user's files.
  local folder
  for folder in "$WINEPREFIX/drive_c/users/"*/*; do
    if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder"; fi
  done
  # A crash must end the program, not wait for a click on Wine's crash dialog.
  "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  # Debian's Wine does not load its own fonts: Tahoma (Latin, Arabic) comes
  # from its package; the skin's Chinese face name is mapped to the installed
  # font that real Windows' 微软雅黑 stands for here. (A UTF-16 .reg file:
  # command-line arguments would pass through the host locale's code page.)
  cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Microsoft YaHei"="Noto Sans CJK SC"\r\n"微软雅黑"="Noto Sans CJK SC"\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$WINEPREFIX/font-replacements.reg"
  "$wine" regedit /S "Z:$WINEPREFIX/font-replacements.reg"
  "$wineserver" -w
}
