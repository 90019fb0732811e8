# Window look-ups shared by the run command and the end-to-end scripts. Sourced; expects
# $build, $driver (the lumdriver command) and fail().
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

# Control ids by their names in the resource headers (one number can name several controls),
# e.g. $IDC_LOGIN_USER.
eval "$(awk '$1 == "#define" && $2 ~ /^ID[A-Z0-9_]*$/ && $3 ~ /^[0-9]+$/ {print $2 "=" $3}' \
          "$(dirname "${BASH_SOURCE[0]}")"/../../resources/*_res.h)"
# The text of a plain Win32 message box sits in its static control.
kMessageBoxText=65535

# text_is HWND ID TEXT: the control reads TEXT.
text_is() { [ "$($driver text "$1" "$2" 2>/dev/null)" = "$3" ]; }
visible_dialogs() { $driver list | awk -F'\t' '$3 == 1 && $4 == "#32770" {print $1}'; }
# dialog_with ID TEXT: the visible dialog whose control ID reads TEXT (Wine may show dialogs
# of its own, so the class alone says nothing).
dialog_with() {
  for _ in $(seq 120); do
    for hwnd in $(visible_dialogs); do
      text_is "$hwnd" "$1" "$2" && { echo "$hwnd"; return 0; }
    done
    sleep 0.25
  done
  return 1
}
# The login dialog: the one with the login button.
login_dialog() { dialog_with "$IDC_LOGIN_BUTTON" "登  录" || fail "no login dialog appeared"; }
# Text of a box: a plain message box's static, else the skinned box's text control.
box_text() { $driver text "$1" "$kMessageBoxText" 2>/dev/null || $driver text "$1" "$IDC_MSG_TEXT"; }
# The visible box, other than the login dialog, whose text contains the words (its caption
# may be a back-end's error text).
# The voice question comes only when voice did not start at login: answer it (go on) when it
# shows, go on at once when the main window comes first.
answer_voice_question() {
  local h
  for _ in $(seq 240); do
    for h in $(visible_dialogs); do
      case "$(box_text "$h" 2>/dev/null)" in *是否继续登录*) $driver click "$h" 1; return 0 ;; esac
    done
    $driver list | awk -F'\t' '$3 == 1 && $4 != "#32770" && $5 == "lumaris" {f = 1} END {exit !f}' && return 0
    sleep 0.25
  done
  return 0
}

find_box_with() {
  for _ in $(seq 120); do
    for hwnd in $(visible_dialogs); do
      [ "$($driver text "$hwnd" "$IDC_LOGIN_BUTTON" 2>/dev/null)" = "登  录" ] && continue
      case "$(box_text "$hwnd" 2>/dev/null)" in *"$1"*) echo "$hwnd"; return 0 ;; esac
    done
    sleep 0.25
  done
  fail "no box saying $1 appeared"
}
# Logs in as the operator (operator / Op@2024), going on when the voice module asks, and prints
# the main window's handle once its bar shows the user; prints nothing when none appeared.
log_in_operator() {
  local login frame h
  login=$(login_dialog) || true
  if [ -n "$login" ]; then
    for _ in $(seq 40); do $driver settext "$login" "$IDC_LOGIN_USER" operator 2>/dev/null && break; sleep 0.25; done
    $driver settext "$login" "$IDC_LOGIN_PASSWORD" "Op@2024"
    $driver click "$login" "$IDC_LOGIN_BUTTON"
  fi
  for _ in $(seq 240); do
    for h in $(visible_dialogs); do
      case "$(box_text "$h" 2>/dev/null)" in *是否继续登录*) $driver click "$h" 1 ;; esac
    done
    frame=$($driver list | awk -F'\t' '$3 == 1 && $4 != "#32770" && $5 == "lumaris" {print $1}' | head -n1)
    [ -n "$frame" ] && [ "$($driver text "$frame" "$IDC_BAR_USER" 2>/dev/null)" != "" ] &&
      { echo "$frame"; return 0; }
    sleep 0.25
  done
}
# Video browsing (module 1, opened with Ctrl+S): the grid and tree handles once it shows, and a
# device played from the tree by its name as Enter (a double-click) on the tree plays it.
open_video_browsing() {   # open_video_browsing FRAME: sets $spyl_grid and $spyl_tree
  $driver ctrlkey "$1" 83
  for _ in $(seq 120); do
    spyl_grid=$($driver child "$1" 4101 2>/dev/null) && break
    sleep 0.25
  done
  [ -n "${spyl_grid:-}" ] || { fail "video browsing did not open"; return 1; }
  # The phone-user and class-plan pages carry the device page's tree and search box numbers:
  # drive the ones on the page with the separator line (the pages follow the grid).
  local page= separator
  for _ in $(seq 120); do
    separator=$($driver child "$1" "$IDC_SPYL_SEPARATOR" 2>/dev/null) &&
      page=$($driver parent "$separator" 2>/dev/null) && [ -n "$page" ] && break
    sleep 0.25
  done
  [ -n "$page" ] || { fail "the device page did not appear"; return 1; }
  spyl_tree=$($driver child "$page" "$IDC_SPYL_TREE")
  spyl_search=$($driver child "$page" "$IDC_SPYL_SEARCH")
}
# The device tree holds more than its root: the platform's reply has reached the tree (the
# stand-in having answered is not enough, the reply may still be on its way).
spyl_tree_filled() { [ "$($driver count "$spyl_tree" 0 2>/dev/null || echo 0)" -gt 1 ]; }
spyl_play() {             # spyl_play FRAME NAME: Enter in the search box selects, on the tree plays
  for _ in $(seq 120); do spyl_tree_filled && break; sleep 0.25; done
  $driver settext "$spyl_search" 0 "$2"
  $driver key "$spyl_search" 13
  $driver key "$spyl_tree" 13
}
# spyl_wait_pane WINDOW_ID PATTERN...: waits (up to 30 s) until the pane's status text matches
# one of the (glob) patterns.
spyl_wait_pane() {
  local id=$1 text pattern
  shift
  for _ in $(seq 120); do
    text=$($driver text "$spyl_grid" "$id" 2>/dev/null)
    for pattern in "$@"; do
      # unquoted: a pattern, not a text
      case "$text" in $pattern) return 0 ;; esac
    done
    sleep 0.25
  done
  return 1
}
# spyl_wait_playing WINDOW_ID: the pane plays: "视频播放中..." first, then its rate, which
# replaces that text within a second.
spyl_wait_playing() { spyl_wait_pane "$1" "视频播放中..." "*(kB/s)"; }
# screen_moves FIRST LAST: shoots the display into FIRST, then into LAST once a second until
# the two differ (up to 120 s by the clock: a loaded 2-core machine may hold a frame a long
# while). Fails if nothing moved.
screen_moves() {
  local end=$(( SECONDS + 120 ))
  import -window root "$1"
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 1
    import -window root "$2"
    local diff
    diff=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    [ "${diff%% *}" != "0" ] && return 0
  done
  return 1
}
# end_wineserver: ends the prefix's wineserver and its programs and waits until it is gone. A
# program started while it was still going down met it half ended and failed at its start
# ("failed to map the shared user data", or a crash before any output).
end_wineserver() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
# restart_wineserver: ends the prefix's programs and starts its wineserver, services and
# desktop afresh, the desktop kept open for the programs started after (see lumdriver's
# "desktop"): a program whose first window came before the desktop could make none (Wine's
# explorer starts on demand and may be slow on a busy machine).
restart_wineserver() {
  end_wineserver
  wineserver -p >/dev/null 2>&1 </dev/null
  wine wineboot >/dev/null 2>&1 </dev/null || true
  hold_desktop "$build" || fail "the prefix's desktop did not start"
}
# own_display: the script's windows get an X display of their own, so that end-to-end tests
# running side by side never type into, click on or photograph each other's windows. The
# prefix's wineserver and services start again on it; the display ends with the script.
own_display() {
  start_xvfb || { fail "no X display of its own"; return 1; }
  restart_wineserver
}
