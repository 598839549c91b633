#!/bin/sh
# scripts/play builds what playing needs (the game and its resources), not the tests,
# benchmarks and fuzzers: run with a cmake that only writes down how it was called.
set -eu
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/cmake" <<'FAKE'
#!/bin/sh
echo "$*" >> "$CALLS"
FAKE
chmod +x "$work/cmake"
CALLS="$work/calls" PATH="$work:$PATH" "$root/scripts/play" --help > /dev/null 2>&1 || true
build="$(grep -- '--build' "$work/calls" || true)"
echo "cmake was asked to: $build"
case "$build" in
    *"--target tlm"*) ;;
    *) echo "scripts/play builds every target"; exit 1 ;;
esac
