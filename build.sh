#!/usr/bin/env bash
# ./build.sh run   installs missing Debian packages, builds, starts Mavrotel
# ./build.sh test  installs missing Debian packages, builds, runs every test
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < debian-packages.txt
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

case "$what" in
  run) exec ./build/Mavrotel ;;
  test)
    cd build
    rm -rf test-results
    status=0
    QT_QPA_PLATFORM=offscreen ctest -j"$jobs" --output-on-failure --timeout 300 || status=$?
    # ctest counts a test program's suites; each suite's cases are counted here.
    cat test-results/*.xml 2>/dev/null | awk '
      BEGIN { n["tests"] = n["failures"] = n["errors"] = 0 }
      /<testsuites / { for (k in n) if (match($0, k "=\"[0-9]+\"")) n[k] += substr($0, RSTART + length(k) + 2, RLENGTH - length(k) - 3) }
      /<testcase .*result="skipped"/ { skipped++ }
      END { printf "GoogleTest cases: %d run, %d failed, %d skipped\n", n["tests"], n["failures"] + n["errors"], skipped }'
    exit "$status"
    ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
