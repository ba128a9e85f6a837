#!/usr/bin/env bash
# Runs a program of the Windows cross-build under wine, in a prefix of its own.
#   run_under_wine.sh <wine> <prefix> <runtime dirs, ';'-separated> <program.exe>
# Exits with 77 (skipped) when wine cannot start on this machine at all.
set -u
wine=$1 prefix=$2 runtime=$3 program=$4
export WINEPREFIX=$prefix WINEDEBUG=-all WINEPATH=$runtime WINEDLLOVERRIDES="mscoree,mshtml="
if ! timeout 240 "$wine" cmd /c exit 0 >/dev/null 2>&1; then
  echo "wine cannot start here; skipped"
  exit 77
fi
timeout 120 "$wine" "$program"
