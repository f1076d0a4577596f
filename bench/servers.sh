# Sourced by bench/run and bench/xwaylandsteps: the servers both start, the same way.
# Needs $work (a private folder) and $XAUTHORITY; errors name the script that sourced this.

# Starts an Xvfb that never resets, as a session's server does, on a number picked at random
# above the ones xvfb-run -a takes, and again if taken. Sets started_display and started_pid;
# runs in this shell (never in $(...)), so that the server stays its child to wait for.
start_xvfb() {
    started_display= started_pid=
    local display pid
    for _ in 1 2 3 4 5; do
        display=$((200 + RANDOM % 700))
        [ -e "/tmp/.X$display-lock" ] && continue
        xauth -q -f "$XAUTHORITY" add ":$display" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
        Xvfb ":$display" -noreset -nolisten tcp -auth "$XAUTHORITY" -screen 0 1280x1024x24 \
            >"$work/xvfb-$display.log" 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$display" ] && kill -0 "$pid" 2>/dev/null && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            started_display=$display started_pid=$pid
            return 0
        fi
    done
    echo "${0##*/}: Xvfb did not start" >&2
    exit 1
}

# Starts a headless weston (pixman) with Xwayland, which weston starts at the first X client, on
# the socket named, in $XDG_RUNTIME_DIR, its output at the scale $weston_scale (1 unless set).
# Sets weston_pid and xwayland_display (":N").
start_weston() {
    local socket=$1
    weston --backend=headless-backend.so --use-pixman --socket="$socket" --width=1280 \
        --height=1024 --scale="${weston_scale:-1}" --idle-time=0 --xwayland --log="$work/weston.log" \
        </dev/null >/dev/null 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do
        grep -q 'xserver listening on display' "$work/weston.log" 2>/dev/null &&
            [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    xwayland_display=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" 2>/dev/null |
        grep -o ':[0-9]*$') ||
        { echo "${0##*/}: weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
}
