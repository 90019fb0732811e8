# Window look-ups shared by the run command and the end-to-end scripts. Sourced; expects
# $driver (the lumdriver command) and fail().

visible_dialogs() { $driver list | awk -F'\t' '$3 == 1 && $4 == "#32770" {print $1}'; }
# dialog_with ID TEXT: the visible dialog whose control ID reads TEXT (Wine may show dialogs
# of its own, so the class alone says nothing).
dialog_with() {
  for _ in $(seq 120); do
    for hwnd in $(visible_dialogs); do
      [ "$($driver text "$hwnd" "$1" 2>/dev/null)" = "$2" ] && { echo "$hwnd"; return 0; }
    done
    sleep 0.25
  done
  return 1
}
# The login dialog: the one with the login button.
login_dialog() { dialog_with 1099 "登  录" || fail "no login dialog appeared"; }
# Text of a box: a plain message box's static, else the skinned box's text control.
box_text() { $driver text "$1" 65535 2>/dev/null || $driver text "$1" 1075; }
# The visible box, other than the login dialog, whose text contains the words (its caption
# may be a back-end's error text).
find_box_with() {
  for _ in $(seq 120); do
    for hwnd in $(visible_dialogs); do
      [ "$($driver text "$hwnd" 1099 2>/dev/null)" = "登  录" ] && continue
      case "$(box_text "$hwnd" 2>/dev/null)" in *"$1"*) echo "$hwnd"; return 0 ;; esac
    done
    sleep 0.25
  done
  fail "no box saying $1 appeared"
}
