#!/usr/bin/env bash
# The business management module in the real client under Xvfb against the stand-in, driven
# by lumdriver: e2e.sh SOURCE_DIR BUILD_DIR OUT_DIR. A device of the tree, a GIF made from its
# pictures with the GIF dialog, the GIF played in the grid, its pane menu, the full screen and
# the command bar's four windows.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin ywgl "$@"
# The GIF dialog asks for the pictures of the day it is opened on: the stand-in's GIF pictures
# are moved to today, and copied to tomorrow for a run that crosses midnight.
cp -r "$src/tools/standin/data" "$work/data"
/usr/bin/python3 - "$work/data/images_gif.json" <<'PY'
import datetime, json, sys
path = sys.argv[1]
data = json.load(open(path, encoding="utf-8"))
today = datetime.date.today()
days = [today, today + datetime.timedelta(days=1)]
pictures = []
for n, day in enumerate(days):
    for picture in data["images"]:
        moved = dict(picture)
        for key in ("createTime", "videoTime"):
            moved[key] = day.isoformat() + picture[key][10:]
        moved["deviceVideoImageId"] = picture["deviceVideoImageId"] + 100000 * n
        pictures.append(moved)
data["images"] = pictures
json.dump(data, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=1)
PY
start_standin --data "$work/data"
make_program_folder
# Waits until the run log has a line matching the pattern.
logged() { wait_for 40 "the run log never said: $1" grep -aq "$1" "$log"; }
shot() { still_shot "$shots/$1.png"; }

echo "== log in and open business management"
start_client
frame=$(log_in_operator)
[ -n "$frame" ] || fail "no main window"
wait_start_module
$driver click "$frame" "$IDC_BAR_BUSINESS"      # hidden after start; its command still opens it
for _ in $(seq 120); do $driver child "$frame" "$IDC_YWGL_MAKE_GIF" >/dev/null 2>&1 && break; sleep 0.25; done
[ "$($driver text "$frame" "$IDC_YWGL_MAKE_GIF")" = "GIF制作" ] || fail "no business management panel"

echo "== pick 衣锦坊 in the tree: its (empty) GIF list"
tree=$($driver child "$frame" "$IDC_YWGL_TREE")
tree_filled() { [ "$($driver count "$tree" 0)" -gt 1 ]; }
wait_for 60 "the device tree stayed empty" tree_filled
target=34020000001320000005
# One key at a time, each given its answer: a busy machine answers slowly, and keys sent ahead
# would run past the node. A filled tree has no selection, and its keys need one: the click
# selects the first node, and only once it has may the posted keys go (a click's real input
# is handled after messages posted before it). A changed selection means the key was handled,
# and a device node's GIF list with it (one handling, which a question to the tree never splits).
selected() { $driver caret "$tree" 0 | cut -d' ' -f1; }
on_first() { read -r sel first < <($driver caret "$tree" 0) && [ "$sel" = "$first" ] && [ "$sel" != 0 ]; }
moved_from() { [ "$(selected)" != "$1" ]; }
$driver mouse "$frame" "$IDC_YWGL_TREE" 40 8
wait_for 30 "the click did not select the tree's first node" on_first
for _ in $(seq 60); do
  grep -aq "GIFs of device $target" "$log" && break
  before=$(selected)
  $driver key "$tree" 0x28     # Down: the next node
  wait_for 30 "Down did not move the tree's selection from $before" moved_from "$before"
done
logged "0 GIFs of device $target"

echo "== GIF制作: query the day, tick every picture, make the GIF"
$driver click "$frame" "$IDC_YWGL_MAKE_GIF"
gif=$($driver find --title "Gif保存" --timeout 30000 | awk '{print $1}')
[ "$($driver text "$gif" 0)" = "Gif保存（衣锦坊）" ] || fail "dialog title: $($driver text "$gif" 0)"
$driver click "$gif" "$IDC_GIF_QUERY"
# The rows, not the stand-in's request: the reply fills the list, then the status counts it.
listed() { case "$($driver text "$gif" "$IDC_GIF_STATUS")" in 共*张图片) return 0 ;; esac; return 1; }
wait_for 30 "the GIF dialog listed no pictures: $($driver text "$gif" "$IDC_GIF_STATUS")" listed
# Tick each row's box: below an 18-pixel header, rows of 15 pixels, the box at the left.
for i in $(seq 0 13); do $driver mouse "$gif" 4002 6 $((25 + 15 * i)); sleep 0.1; done
shot ywgl_gif_dialog
$driver click "$gif" 1
$driver gone "$gif" --timeout 120000 || fail "the GIF dialog stayed open"
logged "1 GIFs of device $target"
ls "$folder"/cache/gif/*.gif >/dev/null || fail "no GIF file"
/usr/bin/python3 - "$folder" <<'PY' || fail "gifList"
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1] + "/lumaris.db").execute(
    "select devNum, filePath, startDate, endDate from gifList").fetchall()
assert len(rows) == 1 and rows[0][0] == "34020000001320000005" and rows[0][2] == rows[0][3], rows
print("gifList row", rows[0])
PY
# What the maker says it wrote is what an independent decoder reads back.
said=$(LC_ALL=C grep -a "GIF: .*written, .* frames" "$log" | LC_ALL=C sed 's/.*written, \([0-9]*\) frames.*/\1/' | tail -1)
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
         "$folder"/cache/gif/*.gif)
[ -n "$said" ] && [ "$frames" = "$said" ] && [ "$frames" -ge 1 ] || fail "the GIF has $frames frames, the log says $said"

echo "== double-click the row: it plays in the focused pane"
list=$($driver child "$frame" 50001)              # the GIF list; 4002 is its rows
$driver mouse "$list" 4002 40 25 double        # the first row, below the header
logged "GIF shown in pane 0"
shot ywgl_module

echo "== the pane menu: 停止播放, then 全屏"
cell_click() { $driver mouse "$frame" 4701 "$1" "$2" right; }
cell_click 60 60
menu=$(top_of_class "#32768")
shot ywgl_pane_menu
$driver key "$menu" 0x28; $driver key "$menu" 0x0D   # the first item
logged "GIF in pane 0 stopped"
cell_click 60 60
menu=$(top_of_class "#32768")
$driver key "$menu" 0x28; $driver key "$menu" 0x28; $driver key "$menu" 0x0D   # 全屏
logged "full screen on"
popout=$($driver find --title "视频窗口" --timeout 20000 | awk '{print $1}')
shot ywgl_full_screen
$driver key "$popout" 0x1B                            # Esc: the grid comes back
$driver gone "$popout" --timeout 20000 || fail "the pop-out stayed"

echo "== the command bar's 4 分格: four windows"
panel=$($driver child "$frame" 4007)             # the module's panel: video browsing has a bar too
$driver click "$panel" 1038
logged "layout command 3, 4 windows"
shot ywgl_four_windows
kill -0 "$client" 2>/dev/null || fail "the client ended"
echo "business management end to end: ok"
