#!/usr/bin/env bash
# The Windows evaluator of the cross-build (quenzitScript.exe) under wine, in a prefix of its own:
# a script in the style of shared ones answers its object (its recursion ends as its own error, so
# the engine's stack fits in the one the program reserves), one that keeps taking memory meets the
# bound, and an endless one is stopped at the time limit (exit 3).
#   evaluator_under_wine.sh <wine> <prefix> <quenzitScript.exe>
# Exits with 77 (skipped) when wine cannot start on this machine at all.
set -u
wine=$1 prefix=$2 program=$3
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
if ! timeout 240 "$wine" cmd /c exit 0 >/dev/null 2>&1; then
  echo "wine cannot start here; skipped"
  exit 77
fi

failed=0
# evaluate <name> <memory bound> <time limit ms> <script> <configuration> <exit code> <answer>
evaluate() {
  local name=$1 memory=$2 time=$3 script=$4 config=$5 code=$6 expected=$7 answer status
  answer=$(printf '%s\n%s%s' "${#script}" "$script" "$config" | timeout 120 "$wine" "$program" "$memory" "$time")
  status=$?
  if [[ $status == "$code" && $answer == "$expected" ]]; then
    echo "ok    $name"
  else
    printf 'FAIL  %s: exit %s, answer %q (expected exit %s, answer %q)\n' "$name" "$status" "$answer" "$code" "$expected"
    failed=1
  fi
}

config='{"mode":"rule","proxies":[{"name":"HK 01"},{"name":"JP 02"}]}'
evaluate "object" 536870912 5000 \
  'function main(c) { const { proxies, ...rest } = c; const f = (n) => f(n + 1); let deep;
   try { f(0); } catch (e) { deep = String(e); }
   return { ...rest, names: proxies.map(({ name }) => name), deep }; }' "$config" 0 \
  $'object\n{"mode":"rule","names":["HK 01","JP 02"],"deep":"InternalError: stack overflow"}'
evaluate "memory" 50331648 20000 \
  'function main(c) { const kept = []; for (;;) kept.push(new Array(100000).fill(1)); }' "$config" 0 \
  $'memory'
evaluate "time" 536870912 1000 'function main(c) { for (;;) {} }' "$config" 3 ''
exit $failed
