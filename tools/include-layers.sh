#!/usr/bin/env bash
# The layers of launch/: its folders, from the bottom up, in the order
# launch/CMakeLists.txt adds them. A file may include a header of its own
# folder or of one below it, never of one above: any include that runs up,
# names a folder that is in no layer, or names no folder, fails the check
# with its file and line. The last line says what was checked.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t layers < <(sed -n 's/^add_subdirectory(\([a-z_0-9]*\))$/\1/p' launch/CMakeLists.txt)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

faults=()
for dir in launch/*/; do
  folder=$(basename "$dir")
  [ -n "${rank[$folder]:-}" ] || faults+=("launch/$folder/ is in no layer of launch/CMakeLists.txt")
done

arrows=0
while IFS=: read -r file line text; do
  from=${file#launch/}
  from=${from%%/*}
  header=${text#*\"}
  header=${header%\"*}
  to=${header%%/*}
  if [ "$to" = "$header" ]; then
    faults+=("$file:$line: \"$header\" names no folder")
  elif [ -z "${rank[$to]:-}" ]; then
    faults+=("$file:$line: \"$header\": $to/ is in no layer")
  elif [ "${rank[$to]}" -gt "${rank[$from]:-0}" ]; then
    faults+=("$file:$line: $from/ includes \"$header\", a layer above it")
  elif [ "$to" != "$from" ]; then
    arrows=$((arrows + 1))
  fi
done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' launch/*/* 2>/dev/null || true)

order=$(IFS='<'; echo "${layers[*]}" | sed 's/</ < /g')
if [ ${#faults[@]} -gt 0 ]; then
  printf '%s\n' "${faults[@]}"
  echo "include layers: ${#faults[@]} include(s) out of the layers $order"
  exit 1
fi
echo "include layers: $order; $arrows includes between folders, no arrow up"
