# Sourced by the benchmark scripts that time whole processes: `measure NAME COMMAND...` runs the
# command once and keeps its elapsed seconds, processor seconds and peak memory under NAME;
# `medians NAME...` prints the median of each.
declare -A seconds processor memory
measure() { # name command...
  local name=$1
  shift
  local out elapsed cpu peak start end
  # The elapsed time from the clock in nanoseconds: time's own is counted in hundredths.
  start=$(date +%s%N)
  out=$({ /usr/bin/time -f '%U %S %M' "$@" >/dev/null; } 2>&1 | tail -1)
  end=$(date +%s%N)
  read -r user system peak <<<"$out"
  elapsed=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }')
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  seconds[$name]+="$elapsed "
  processor[$name]+="$cpu "
  memory[$name]+="$peak "
  echo "$name: $elapsed s elapsed, $cpu s processor, $peak KiB"
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
medians() { # name...
  local name
  for name in "$@"; do
    echo "median $name: $(median <<<"${seconds[$name]}") s elapsed," \
      "$(median <<<"${processor[$name]}") s processor, $(median <<<"${memory[$name]}") KiB"
  done
}
