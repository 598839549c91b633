#!/bin/sh
# ends_on_signal.sh SIGNAL TLM DATA_DIR [ARGS...]: starts the game, sends SIGNAL once it runs,
# and expects it to end within 10 s, having saved its settings.
set -u
signal="$1"
tlm="$2"
data="$3"
shift 3
rm -rf "$data"
# TLM_EMULATOR: the emulator of a game built for another CPU (its words split here).
# shellcheck disable=SC2086
${TLM_EMULATOR:-} "$tlm" --data-dir "$data" "$@" > /dev/null 2>&1 &
pid=$!
# Running: the splash needs the settings loaded, so wait for the first frames.
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "tlm ended before the signal"
    exit 1
fi
kill -"$signal" "$pid"
waited=0
while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge 100 ]; then
        echo "tlm still runs 10 s after SIG$signal"
        kill -KILL "$pid"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
wait "$pid"
status=$?
echo "tlm ended $((waited / 10)).$((waited % 10)) s after SIG$signal with status $status"
if [ ! -f "$data/settings.plist" ]; then
    echo "the settings were not saved"
    exit 1
fi
