# The test of the release exe, run inside the emulated system by its init: Capzelt.exe from the
# shared folder in the image's 32-bit Wine prefix, on its 1280x800 virtual desktop. Writes
# key=value lines to result and the pictures to out/; the host decodes and measures them.
set -u
S=/mnt/share
export WINEPREFIX=/root/pfx WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=:1
WINE=/usr/lib/wine/wine
res() { echo "$1=$2" >>$S/result; }
# On a failure the logs and what the screen holds go back to the host, which prints them.
fail() {
  res fail "$*"; cp /tmp/*.log $S/out/ 2>/dev/null
  { xwininfo -root -tree; ps -eo pid,stat,etime,time,args; } >$S/out/screen-and-processes.log 2>&1
  timeout 60 /usr/lib/wine/wineserver -k; exit 1
}
# wait_for SECONDS WHAT 'COMMAND': runs COMMAND until it succeeds; fails the test after SECONDS.
wait_for() {
  end=$(($(date +%s) + $1))
  until eval "$3"; do [ "$(date +%s)" -lt $end ] || fail "no $2 after $1 s"; sleep 0.5; done
}
since() { echo $(($(date +%s) - $1)); }
visible() { xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 | grep .; }
# Wine's desktop shows its taskbar strip (20 pixels high) once a program has a tray icon.
tray_shown() {
  for w in $(xdotool search --onlyvisible --class '^explorer\.exe$'); do
    xwininfo -id "$w" | grep -q 'Height: 20$' && return 0
  done; return 1
}
key() { xdotool windowfocus --sync "$(visible --name '^Capzelt - ')" key "$1"; }
# start NAME: starts Capzelt.exe in the background; /tmp/NAME.rc gets its exit code.
start() { ( $WINE Capzelt.exe >/tmp/$1.log 2>&1; echo $? >/tmp/$1.rc ) & }
ended() { test -f /tmp/$1.rc; }
# picture NAME: waits for the next .jpg, until complete, and sends it to the host as NAME.jpg.
count=0
picture() {
  count=$((count + 1))
  wait_for 120 "picture for $1" '[ "$(ls *.jpg 2>/dev/null | wc -l)" -ge $count ]'
  f=$(ls -t *.jpg | head -n 1)
  s=-1; while [ "$s" != "$(stat -c %s "$f")" ]; do s=$(stat -c %s "$f"); sleep 1; done
  cp "$f" "$S/out/$1.jpg"
}

Xvfb :1 -screen 0 1280x800x24 -nolisten tcp -noreset >/tmp/xvfb.log 2>&1 &
wait_for 60 "X server" 'xdpyinfo >/dev/null 2>&1'
mkdir -p /root/app && cp $S/Capzelt.exe /root/app/ && cd /root/app || fail "no copy of the exe"

t=$(date +%s)
start first
wait_for 300 "tray icon" tray_shown
res start_s "$(since $t)"

t=$(date +%s)
key Print || fail "xdotool could not press Print"
picture full
res print_s "$(since $t)"

# A window of known size in front: Notepad, whose X window has the window's outer size.
$WINE notepad >/tmp/notepad.log 2>&1 &
notepad=$!
wait_for 120 "Notepad window" 'w=$(visible --name Notepad)'
res window_size "$(xwininfo -id "$w" | awk '/Width:/ {x=$2} /Height:/ {y=$2} END {print x "x" y}')"
xdotool windowfocus --sync "$w" key alt+Print
picture window
kill $notepad; wait $notepad

# The region shortcut, then a drag from (100, 120) to (420, 350) on the overlay.
key ctrl+alt+x
wait_for 60 "region overlay" 'visible --name "^区域截图@Capzelt\$" >/dev/null'
xdotool mousemove 100 120 mousedown 1 mousemove 300 200 mousemove 420 350 mouseup 1
picture region
res region_size 320x230

# The text in a selection: textpic's line, selected (kept for editing: every capture reads the
# settings again) and read with O; the text window's box is read by textpic --dump.
printf 'Capzelt reads 2024\n' >/root/line.txt
cp $S/textpic.exe /root/ || fail "no textpic"
t=$(date +%s)
# textpic is only the test's picture. About one start in ten here it stays idle in its message
# loop with its window mapped but never painted (no WM_PAINT, so no ready file): such a start
# is recorded and made once more; a second one fails the test.
show_line() {
  $WINE /root/textpic.exe --lines 'Z:\root\line.txt' --font Tahoma --px 20 --quality grey \
    --window 100 450 --ready 'Z:\root\line.ready' >>/tmp/textpic.log 2>&1 &
  textpic=$!
}
show_line
until test -f /root/line.ready; do
  if ! kill -0 $textpic 2>/dev/null || [ $(since $t) -ge 60 ]; then
    [ -z "${retried:-}" ] || fail "no textpic's line after a second start"
    { ls -la /root; xwininfo -root -tree; } >/tmp/textpic-first.log 2>&1
    kill $textpic 2>/dev/null; wait $textpic; code=$?
    res textpic_retry "after $(since $t) s, code $code"
    retried=1; t=$(date +%s); show_line
  fi
  sleep 0.5
done
t=$(date +%s)
printf '[Region]\r\nEdit=1\r\n' >>Capzelt.ini
key ctrl+alt+x
wait_for 60 "region overlay" 'visible --name "^区域截图@Capzelt\$" >/dev/null'
read -r _ l t_ r b </root/line.ready
xdotool mousemove $((l - 8)) $((t_ - 8)) mousedown 1 mousemove $((r + 8)) $((b + 8)) mouseup 1
xdotool windowfocus --sync "$(visible --name '^区域截图@Capzelt$')" key o
wait_for 300 "text window" 'visible --name "^提取文字@Capzelt\$" >/dev/null'
read_text() { text=$($WINE /root/textpic.exe --dump '提取文字@Capzelt' 2>/dev/null) && [ -n "$text" ] &&
  [ "$text" != "正在识别…" ]; }
wait_for 300 "text read" read_text
res ocr_text "$text"
res ocr_s "$(since $t)"
xdotool windowfocus --sync "$(visible --name '^提取文字@Capzelt$')" key Escape
kill $textpic; wait $textpic

# A second start shows the error box and ends.
start second
wait_for 120 "error box of a second start" 'box=$(visible --name "^错误\$")'
xdotool windowfocus --sync "$box" key Return
wait_for 60 "end of the second start" 'ended second'
res second_exit "$(cat /tmp/second.rc)"
ended first && fail "the first instance ended with the second"

# Exit from the tray menu (an untitled window of the exe). The tray swallows the first click
# after another window had the focus: the icon is clicked again while no menu shows.
menu() {
  xdotool mousemove 1270 790 click 3
  for _ in $(seq 20); do
    for m in $(xdotool search --onlyvisible --class '^Capzelt\.exe$' 2>/dev/null); do
      [ -z "$(xdotool getwindowname "$m")" ] && return 0
    done
    sleep 0.5
  done; return 1
}
wait_for 120 "tray menu" menu
xdotool windowfocus --sync "$m" key e
wait_for 60 "end of the program after Exit" 'ended first'
res exit_code "$(cat /tmp/first.rc)"
res pass yes
timeout 60 /usr/lib/wine/wineserver -k
