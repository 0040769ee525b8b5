#!/usr/bin/env bash
# scripts/run builds only what a run starts: its build step names targets this build knows (a renamed target
# would break a first run on a clean clone, which no other test sees), and building them from nothing compiles
# no test and links neither GoogleTest nor a benchmark. Arguments: the source folder and the build folder.
set -euo pipefail
root="$1"
build="$2"
if [ ! -f "$build/build.ninja" ]; then
  echo "run_targets: the build folder was not made by Ninja; nothing to read" >&2
  exit 77
fi
line="$(grep -E '^run_targets=\(' "$root/scripts/run" || true)"
read -r -a targets <<<"$(sed -E 's/^run_targets=\((.*)\)$/\1/' <<<"$line")"
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run_targets: scripts/run names no targets in a run_targets=(...) line" >&2
  exit 1
fi
status=0
for target in "${targets[@]}"; do
  if ! ninja -C "$build" -t query "$target" >/dev/null 2>&1; then
    echo "run_targets: scripts/run builds \"$target\", which this build does not know" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1
# Every command that builds the targets from nothing, whether or not it is up to date now.
# (Paths in the build folder are relative: " bench/" is the benchmarks' folder there, whatever the source path.)
extra="$(ninja -C "$build" -t commands "${targets[@]}" | grep -oE '[^ ]*(_test\.cpp|gtest)[^ ]*| bench/[^ ]*' |
  sort -u || true)"
if [ -n "$extra" ]; then
  echo "run_targets: building ${targets[*]} also builds what only the tests or benchmarks need:" >&2
  echo "$extra" | head -n 20 >&2
  exit 1
fi
echo "run_targets: ${targets[*]} ($(ninja -C "$build" -t commands "${targets[@]}" | wc -l) of $(ninja -C "$build" -t commands | wc -l) build steps)"
