#!/usr/bin/env bash
# A private PulseAudio server with one null sink, for tests that need to hear
# what the game plays. The machine needs no sound card, and nothing else on it
# is touched: the server lives in a temp dir and stops with the test.
#
# Never point the game at an ALSA null/file device instead: miniaudio then runs
# far faster than real time and can fill the disk.
#
# As a command:
#   tests/support/pulse.sh run -- CMD ARGS...           CMD runs with the server
#   tests/support/pulse.sh record OUT.wav -- CMD ARGS... and what it plays is
#                                                       recorded to OUT.wav
# Sourced (from a bash test), for finer control:
#   source tests/support/pulse.sh
#   pulse_start                  # sets PULSE_SERVER etc. for child processes
#   pulse_record_start out.wav   # records the sink's monitor
#   ...                          # run the game / test binary
#   pulse_record_stop
#   pulse_stop                   # also run by the EXIT trap you set, if any
#
# PULSE_RECORD_MAX_KB caps the size of a recording (ulimit -f; default 20480).
# Through this server, playback can look active ~2 s after a sound ended: do
# not assert on playback timing, only on what was recorded.

PULSE_DIR=
PULSE_PID=
PULSE_REC_PID=
PULSE_REC_OUT=

pulse_start() {
    PULSE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tarvok-pulse.XXXXXX")
    mkdir -p "$PULSE_DIR/home" "$PULSE_DIR/runtime"
    chmod 700 "$PULSE_DIR/runtime"
    local socket=$PULSE_DIR/native
    # Clients must not map shared memory either: its pool is a file that
    # ulimit -f would refuse (SIGXFSZ) before a single sample is written.
    printf 'enable-shm = no\nenable-memfd = no\nautospawn = no\n' >"$PULSE_DIR/client.conf"
    export PULSE_CLIENTCONFIG=$PULSE_DIR/client.conf
    HOME=$PULSE_DIR/home XDG_RUNTIME_DIR=$PULSE_DIR/runtime \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
        --log-target=file:"$PULSE_DIR/pulse.log" \
        --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
        --load="module-null-sink sink_name=capture rate=48000 channels=2" \
        </dev/null >/dev/null 2>&1 &
    PULSE_PID=$!
    export PULSE_SERVER=unix:$socket
    export PULSE_RUNTIME_PATH=$PULSE_DIR/runtime
    local i
    for ((i = 0; i < 100; i++)); do
        if [[ -S $socket ]] && pactl info >/dev/null 2>&1; then
            pactl set-default-sink capture
            return 0
        fi
        kill -0 "$PULSE_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "pulse: the private PulseAudio server did not start" >&2
    [[ -f $PULSE_DIR/pulse.log ]] && tail -n 20 "$PULSE_DIR/pulse.log" >&2
    pulse_stop
    return 1
}

# Records the null sink's monitor (48 kHz, stereo, 16 bit) until
# pulse_record_stop, which writes it to OUT as a WAV file.
pulse_record_start() {
    PULSE_REC_OUT=$1
    local max_kb=${PULSE_RECORD_MAX_KB:-20480}
    # ulimit -f counts 1024-byte blocks in bash; the subshell keeps it to parec.
    (
        ulimit -f "$max_kb"
        exec parec -d capture.monitor --format=s16le --rate=48000 --channels=2
    ) >"$PULSE_DIR/record.raw" 2>"$PULSE_DIR/record.log" &
    PULSE_REC_PID=$!
    # parec needs a moment to connect before the first sound.
    sleep 0.3
}

pulse_record_stop() {
    if [[ -n $PULSE_REC_PID ]]; then
        kill -INT "$PULSE_REC_PID" 2>/dev/null || true
        wait "$PULSE_REC_PID" 2>/dev/null || true
        PULSE_REC_PID=
        sox -t raw -r 48000 -e signed -b 16 -c 2 "$PULSE_DIR/record.raw" "$PULSE_REC_OUT"
    fi
}

pulse_stop() {
    pulse_record_stop
    if [[ -n $PULSE_PID ]]; then
        kill "$PULSE_PID" 2>/dev/null || true
        wait "$PULSE_PID" 2>/dev/null || true
        PULSE_PID=
    fi
    unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_CLIENTCONFIG
    [[ -n $PULSE_DIR ]] && rm -rf "$PULSE_DIR"
    PULSE_DIR=
}

pulse_main() {
    local mode=${1:-} out=
    case $mode in
    run) shift ;;
    record) out=${2:?usage: pulse.sh record OUT.wav -- CMD...}; shift 2 ;;
    *) echo "usage: pulse.sh run -- CMD... | pulse.sh record OUT.wav -- CMD..." >&2; return 2 ;;
    esac
    [[ ${1:-} == -- ]] && shift
    (($#)) || { echo "pulse.sh: no command" >&2; return 2; }
    trap pulse_stop EXIT
    pulse_start || return 1
    [[ -n $out ]] && pulse_record_start "$out"
    local status=0
    "$@" || status=$?
    # Let the tail of the last sound reach the recording.
    [[ -n $out ]] && sleep 0.5
    pulse_stop
    return "$status"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -uo pipefail
    pulse_main "$@"
    exit $?
fi
