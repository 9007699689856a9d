# shellcheck shell=bash
# Its variables are for the scripts that source it.
# shellcheck disable=SC2034
# Sourced by the scripts that drive the installer's window from outside, as a
# person would (scripts/demo, scripts/demo-windows, scripts/window-screenshots,
# bench/run, tests/windows_e2e/run_e2e). Needs xdotool, and /usr/bin/python3
# for the skin.
#
#   wait_for SECONDS COMMAND...   runs COMMAND every 0.2 s until it succeeds;
#                                 fails when it has not within SECONDS
#   regex_quote TEXT              TEXT as an extended regular expression that
#                                 matches only itself
#   installer_title GAME          the installer window's title for GAME
#   find_window TITLE             sets `window` to the first visible window
#                                 titled exactly TITLE; fails when there is none
#   cache_value BUILD NAME        NAME's value in BUILD's CMake cache ("" if unset)
#   installer_skin BUILD          the main window's skin file of BUILD's resources
#   control_centre SKIN NAME      "x y": the centre of the skin's control NAME,
#                                 in client coordinates
#   window_geometry WINDOW        sets window_x, window_y (root coordinates),
#                                 window_width, window_height and shadow_margin
#   control_point WINDOW SKIN NAME  "x y": the centre of control NAME in
#                                 WINDOW's coordinates (xdotool --window),
#                                 past the shadow's margin

# The installer window's client area (src/window/main_window.h). A window
# with the skin's shadow (the Windows host's layered window) is larger by the
# same margin on every side.
installer_client_width=920
installer_client_height=423

wait_for() {
  local tries=$(($1 * 5))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

regex_quote() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'; }

installer_title() { printf 'Install Game - %s' "$1"; }

window=""
find_window() {
  window="$(xdotool search --onlyvisible --name "^$(regex_quote "$1")\$" 2>/dev/null | head -n 1)"
  [ -n "$window" ]
}

cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null; }

installer_skin() {
  local resources
  resources="$(cache_value "$1" INSTALLER_RESOURCES_DIR)"
  echo "${resources:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/resources}/xml/main_window.xml"
}

control_centre() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, xml.etree.ElementTree as ET
for element in ET.parse(sys.argv[1]).iter():
    if element.get("name") == sys.argv[2]:
        left, top, right, bottom = (int(v) for v in element.get("pos").split(",")[:4])
        print((left + right) // 2, (top + bottom) // 2)
        break
else:
    sys.exit("no control %s in %s" % (sys.argv[2], sys.argv[1]))
PY
}

window_geometry() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  window_x=$X window_y=$Y window_width=$WIDTH window_height=$HEIGHT
  shadow_margin=$(((WIDTH - installer_client_width) / 2))
}

control_point() {
  local centre x y
  centre="$(control_centre "$2" "$3")" || return 1
  read -r x y <<<"$centre"
  window_geometry "$1"
  echo "$((x + shadow_margin)) $((y + shadow_margin))"
}
