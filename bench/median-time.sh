# Sourced by the benchmark scripts, which set $runs and $work.
# median_time COMMAND...: the median wall time of $runs runs, after one run that is not counted
# (it brings the files into the page cache); the largest resident size of those runs, in KB,
# goes to $work/memory.
median_time() {
  local times=() largest=0
  "$@" >/dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
    read -r seconds kilobytes <"$work/time"
    times+=("$seconds")
    ((kilobytes > largest)) && largest=$kilobytes
  done
  echo "$largest" >"$work/memory"
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
