#!/usr/bin/env bash
# The Windows evaluator of the cross-build (quenzitScript.exe) under wine, in a prefix of its own:
# a script in the style of shared ones answers its object (its recursion ends as its own error, so
# the engine's stack fits in the thread the program gives it), a recursion 12,000 deep answers,
# one that keeps taking memory meets the bound, and an endless one is stopped at the time limit
# (exit 3). The limit counts the evaluator's processor time: 1.1 s of work under a 4 s limit, on a
# core shared with six busy loops, answers long after 4 s have passed. With no client to end them,
# a regular expression that backtracks (never at the engine's interrupt check) is ended by the
# evaluator's own watchdog and a console flood by the engine, within a few seconds of the time
# limit, and one blocked writing to an error output nobody reads by the watchdog once it has made no
# progress for 10 s; a name cut inside an emoji is answered as well-formed text, and a result nested
# without end is refused.
#   evaluator_under_wine.sh <wine> <prefix> <quenzitScript.exe>
# Exits with 77 (skipped) when wine cannot start on this machine at all.
set -u
wine=$1 prefix=$2 program=$3
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
if ! timeout 240 "$wine" cmd /c exit 0 >/dev/null 2>&1; then
  echo "wine cannot start here; skipped"
  exit 77
fi
# One wine server for the whole run: one started on demand ends a few seconds after the last
# program, and a program started while it was ending once failed at once (exit 1 in 17 ms).
wineserver="$(dirname "$wine")/wineserver"
[[ -x $wineserver ]] || wineserver=wineserver
"$wineserver" -p >/dev/null 2>&1
busy=()
# Only the processes of this run and of its private prefix end here.
trap 'kill "${busy[@]}" 2>/dev/null; "$wineserver" -k >/dev/null 2>&1' EXIT

failed=0
# The command evaluate runs wine under (taskset, to pin it to a core), when set.
pin=()
# evaluate <name> <memory bound> <time limit ms> <script> <configuration> <exit code> <answer>
#   [<most seconds>]: the exit code and the answer, and at most that long when given.
evaluate() {
  local name=$1 memory=$2 time=$3 script=$4 config=$5 code=$6 expected=$7 most=${8:-} answer status started took
  started=$(date +%s%N)
  answer=$( (printf '%s\n%s%s' "$(printf %s "$script" | wc -c)" "$script" "$config" \
    | timeout 120 "${pin[@]}" "$wine" "$program" "$memory" "$time" 2>/dev/null))
  status=$?
  took=$((($(date +%s%N) - started) / 1000000))
  if [[ $status == "$code" && $answer == "$expected" && (-z $most || $took -le $((most * 1000))) ]]; then
    echo "ok    $name (${took} ms)"
  else
    printf 'FAIL  %s: exit %s, answer %q in %s ms (expected exit %s, answer %q, at most %s s)\n' \
      "$name" "$status" "$answer" "$took" "$code" "$expected" "${most:-any}"
    failed=1
  fi
}

config='{"mode":"rule","proxies":[{"name":"HK 01"},{"name":"JP 02"}]}'
# unread <name> <time limit ms> <script> <exit code> <most seconds>: as evaluate, with the error
# output a pipe of 4 KiB that nobody reads, so a script that writes to the console blocks in its
# write, and without an answer to compare.
unread() {
  local name=$1 time=$2 script=$3 code=$4 most=$5 status started took
  started=$(date +%s%N)
  printf '%s\n%s%s' "$(printf %s "$script" | wc -c)" "$script" "$config" | python3 -c '
import fcntl, os, subprocess, sys
# The read end stays open and unread until the evaluator has ended.
unread, written = os.pipe()
fcntl.fcntl(written, fcntl.F_SETPIPE_SZ, 4096)
code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=written).returncode
sys.exit(code if code >= 0 else 128 - code)' timeout 120 "$wine" "$program" 536870912 "$time"
  status=$?
  took=$((($(date +%s%N) - started) / 1000000))
  if [[ $status == "$code" && $took -le $((most * 1000)) ]]; then
    echo "ok    $name (${took} ms)"
  else
    printf 'FAIL  %s: exit %s in %s ms (expected exit %s, at most %s s)\n' "$name" "$status" "$took" "$code" "$most"
    failed=1
  fi
}

evaluate "object" 536870912 5000 \
  'function main(c) { const { proxies, ...rest } = c; const f = (n) => f(n + 1); let deep;
   try { f(0); } catch (e) { deep = String(e); }
   return { ...rest, names: proxies.map(({ name }) => name), deep }; }' "$config" 0 \
  $'object\n{"mode":"rule","names":["HK 01","JP 02"],"deep":"InternalError: stack overflow"}'
evaluate "recursion 12,000 deep" 536870912 60000 \
  'function main(c) { const f = (n) => n === 0 ? 0 : 1 + f(n - 1); return { depth: f(12000) }; }' \
  "$config" 0 $'object\n{"depth":12000}'
evaluate "memory" 50331648 20000 \
  'function main(c) { const kept = []; for (;;) kept.push(new Array(100000).fill(1)); }' "$config" 0 \
  $'memory'
evaluate "time" 536870912 1000 'function main(c) { for (;;) {} }' "$config" 3 ''
# The watchdog: 2 s of time limit, 1 s of margin, and the start of wine.
evaluate "watchdog, backtracking" 536870912 2000 \
  'function main(c) { /(a+)+$/.test("a".repeat(40) + "b"); return c; }' "$config" 3 '' 30
evaluate "watchdog, console flood" 536870912 2000 \
  'function main(c) { for (;;) console.log("x".repeat(1000)); }' "$config" 3 '' 30
# Blocked writing to an error output nobody reads, the engine takes no processor time: the watchdog
# ends the process once that has lasted 10 s, whatever the engine's thread holds.
unread "watchdog, console nobody reads" 2000 'function main(c) { for (;;) console.log("x".repeat(1000)); }' 4 45
evaluate "emoji cut" 536870912 5000 \
  'function main(c) { return { names: c.proxies.map((p) => p.name.slice(0, 3)) }; }' \
  '{"proxies":[{"name":"🇭🇰 HK 01"}]}' 0 $'object\n{"names":["🇭\\ufffd"]}'
evaluate "deep" 536870912 5000 \
  'function main(c) { let o = c; for (let i = 0; i < 1e5; ++i) o = new Proxy([o], {}); return { o }; }' \
  "$config" 0 $'type\nan object nested deeper than 512 levels'
# About 1.1 s of processor time alone, going on until 4.5 s have passed since main was called: on a
# core shared with six busy loops it gets a seventh of it, so 4.5 s of the wall clock are far less
# processor time than the 4 s limit (were the core its own, the limit would stop it).
cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')
for _ in 1 2 3 4 5 6; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  busy+=($!)
done
pin=(taskset -c "$cpu")
evaluate "a core shared with six busy loops" 536870912 4000 \
  'function main(c) { const started = Date.now(); let x = 0;
   for (let i = 0; i < 16e6; ++i) x = (x * 31 + i) % 1000003;
   while (Date.now() - started < 4500) x = (x * 31 + 1) % 1000003;
   return { mode: c.mode, x: x >= 0 }; }' "$config" 0 $'object\n{"mode":"rule","x":true}'
pin=()
kill "${busy[@]}"
wait "${busy[@]}" 2>/dev/null
busy=()
evaluate "arguments" 0 5000 'function main(c) { return c; }' "$config" 2 ''
exit $failed
