#!/bin/sh
# wave in a real X11 window: a private Xvfb server, wave started on it, the
# window found by its title and size, and a screen dump that must show the
# wave where the window is.   wave_xvfb.sh WAVE PROBE OUTDIR
# Exits 77 (skipped) when Xvfb or the X utilities are not installed.
set -u
WAVE=$1
PROBE=$2
OUT=$3

for tool in Xvfb xwd xwininfo timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        if [ "$tool" = Xvfb ]; then
            echo "skipped: Xvfb not installed"
        else
            echo "skipped: $tool not installed"
        fi
        exit 77
    fi
done

mkdir -p "$OUT" || exit 1
rm -f "$OUT/screen.xwd" "$OUT/display" "$OUT/xvfb.log" "$OUT/wave.log"

xvfb_pid=""
wave_pid=""
cleanup() {
    [ -n "$wave_pid" ] && kill "$wave_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wave_pid" ] && wait "$wave_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The server picks a free display number itself and writes it to fd 3, so
# runs at the same time never share one. A white root tells the window
# apart; the whole server is bounded in time whatever happens here.
timeout 110 Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -wr 3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
xvfb_pid=$!
n=0
while [ ! -s "$OUT/display" ]; do
    n=$((n + 1))
    if [ $n -gt 300 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start:"; cat "$OUT/xvfb.log"
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(tr -d '\n ' <"$OUT/display")
export DISPLAY
echo "Xvfb on $DISPLAY"
# The number can come before the server takes connections: wait for that.
n=0
until timeout 5 xwininfo -root >/dev/null 2>&1; do
    n=$((n + 1))
    if [ $n -gt 300 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb on $DISPLAY takes no connections:"; cat "$OUT/xvfb.log"
        exit 1
    fi
    sleep 0.1
done

unset TK_HEADLESS TK_PNG TK_KEYS TK_FRAMES
timeout 100 "$WAVE" >"$OUT/wave.log" 2>&1 &
wave_pid=$!

# The window, by its title: 300 by 300 at the place asked for.
info=""
n=0
while :; do
    info=$(timeout 5 xwininfo -name "Wave Demo" 2>/dev/null) && break
    n=$((n + 1))
    if [ $n -gt 300 ] || ! kill -0 "$wave_pid" 2>/dev/null; then
        echo "no window titled \"Wave Demo\""; cat "$OUT/wave.log"
        exit 1
    fi
    sleep 0.1
done
echo "$info"
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
w=$(field Width); h=$(field Height)
x=$(field "Absolute upper-left X"); y=$(field "Absolute upper-left Y")
if [ "$w" != 300 ] || [ "$h" != 300 ]; then
    echo "the window is $w by $h, expected 300 by 300"
    exit 1
fi

# Let frames reach the window, then dump the whole screen. A loaded machine
# (or a sanitizer build) may take a while for the first frame: look again
# until the wave shows, for a bounded time.
tries=0
while :; do
    sleep 1
    if ! kill -0 "$wave_pid" 2>/dev/null; then
        echo "wave ended early:"; cat "$OUT/wave.log"
        exit 1
    fi
    timeout 20 xwd -root -silent -display "$DISPLAY" -out "$OUT/screen.xwd" || { echo "xwd failed"; exit 1; }
    if "$PROBE" xwd "$OUT/screen.xwd" "$x" "$y" "$w" "$h"; then
        exit 0
    fi
    tries=$((tries + 1))
    if [ $tries -ge 20 ]; then
        echo "the wave did not show in the window"
        exit 1
    fi
done
