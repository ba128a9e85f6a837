#!/usr/bin/env bash
# Runs a program of the Windows cross-build under wine, in a prefix of its own.
#   run_under_wine.sh <wine> <prefix> <runtime dirs, ';'-separated> <program.exe>
# Exits with 77 (skipped) when wine cannot start on this machine at all. The time limits only catch
# a hang: the first start of a prefix creates it, which takes a crowded machine minutes.
set -u
wine=$1 prefix=$2 runtime=$3 program=$4
export WINEPREFIX=$prefix WINEDEBUG=-all WINEPATH=$runtime WINEDLLOVERRIDES="mscoree,mshtml="
wineserver="$(dirname "$wine")/wineserver"
[[ -x $wineserver ]] || wineserver=wineserver
# Only the processes of this private prefix end here.
trap '"$wineserver" -k >/dev/null 2>&1' EXIT
# One wine server for both starts, started before either: one started on demand ends as soon as
# the last program has, and the program started while it was ending could fail at once. A server
# left of an earlier run ends first, since "wineserver -p" would only find it there.
mkdir -p "$prefix"
"$wineserver" -k >/dev/null 2>&1
timeout 60 "$wineserver" -w >/dev/null 2>&1
"$wineserver" -p >/dev/null 2>&1
# Started again when wine's server killed it as it ended (exit 137): it does that to a program
# whose Linux process is still going half a second after its Windows side ended, which a crowded
# machine can make of any; that is not wine failing to start.
for _ in 1 2 3; do
  timeout 600 "$wine" cmd /c exit 0 >/dev/null 2>&1
  first=$?
  ((first == 137)) || break
done
case $first in
  0) ;;
  124)
    echo "wine did not start within 600 s"
    exit 1
    ;;
  *)
    echo "wine cannot start here; skipped"
    exit 77
    ;;
esac
timeout 300 "$wine" "$program"
status=$?
exit $status
