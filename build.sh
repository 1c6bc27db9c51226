#!/usr/bin/env bash
# ./build.sh run   installs missing Debian packages, builds, starts Mavrotel
# ./build.sh test  installs missing Debian packages, builds, runs every test
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}
case "$what" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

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

case "$what" in
  run)
    # The station program and what the README's first run starts beside
    # it; the tests, benchmarks and header checks are most of the build.
    cmake --build build -j"$jobs" --target Mavrotel mavrotel-simradio mavrotel-fakecluster
    exec ./build/Mavrotel
    ;;
  test)
    cmake --build build -j"$jobs"
    cd build
    rm -rf test-results
    status=0
    QT_QPA_PLATFORM=offscreen ctest -j"$jobs" --output-on-failure --timeout 300 || status=$?
    # ctest counts suites, and a suite whose process left early with status 0
    # passes there: each program's results are held against the cases it
    # listed, which also gives the count line.
    awk -f ../tests/harness/check-cases.awk test-cases.txt || status=1
    exit "$status"
    ;;
esac
