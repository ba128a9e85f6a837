#!/usr/bin/env bash
# The Windows evaluator of the cross-build (quenzitScript.exe) under wine, in a prefix of its own:
# a script in the style of shared ones answers its object (its recursion ends as its own error, so
# the engine's stack fits in the thread the program gives it), a recursion 12,000 deep answers,
# one that keeps taking memory meets the bound, and an endless one is stopped at the time limit
# (exit 3). The limit counts the evaluator's processor time: 1.1 s of work under a limit 4 s above
# wine's start, on a core shared with six busy loops, answers long after that limit has passed on
# the wall clock. With no client to end them, a regular expression that backtracks (never at the
# engine's interrupt check) is ended by the evaluator's own watchdog and a console flood by the
# engine, shortly past the time limit in processor time, and one blocked writing to an error
# output nobody reads by the watchdog once it has made no progress for 10 s (exit 4, before it
# could have used its limit); a name cut inside an emoji is answered as well-formed text, a result
# nested without end is refused, and an answer or a refusal ends with its own exit code however
# long the libraries would take to go.
# Each case is judged by the evaluator's verdict: its exit code, its answer and the processor time
# it took (what its limit counts, read from the system's account of the process once it ended).
# Wine's start takes processor time of its own, whatever the program then does, and how much is
# the machine's doing: 0.4-0.5 s on a quiet pair of cores, 0.85-1.4 s on the same pair beside other
# load, and from one start to the next. So the run measures a bare start (the evaluator refusing its
# arguments, at once) first and before each case it bounds: every limit it gives lies above the
# latest, and every bound allows the costliest besides. No bound judges what wine's start costs.
# The wall clock only catches a hang, minutes long: a crowded machine stretches every case (pinned
# to two cores beside 24 busy loops, the backtracking one took a minute).
#   evaluator_under_wine.sh <wine> <prefix> <quenzitScript.exe> <slow teardown library>
# Exits with 77 (skipped) when wine cannot start on this machine at all.
set -u
wine=$1 prefix=$2 program=$3 slow_teardown=$4
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
# How long the first start of wine, which creates the prefix, and then each case may take before the
# test calls it hung: minutes, where a crowded machine takes a minute at most.
first_hang=600 hang=300
busy=()
scratch=$(mktemp -d)
wineserver="$(dirname "$wine")/wineserver"
[[ -x $wineserver ]] || wineserver=wineserver
# Only the processes of this run and of its private prefix end here.
trap 'kill "${busy[@]}" 2>/dev/null; "$wineserver" -k >/dev/null 2>&1; rm -rf "$scratch"' EXIT
# One wine server for the whole run, started before any program: one started on demand ends as
# soon as the last program has (Debian's is told -p0), and a program started while it was ending
# failed at once (exit 1 in 17 ms), or once ended with exit 0 and no answer. Once a program has started
# one, "wineserver -p" only finds it there; so a server left of an earlier run ends first.
mkdir -p "$prefix"
"$wineserver" -k >/dev/null 2>&1
timeout 60 "$wineserver" -w >/dev/null 2>&1
"$wineserver" -p >/dev/null 2>&1
# Started again when wine's server killed it as it ended (exit 137): it does that to a program
# whose Linux process is still going half a second after its Windows side ended, which a crowded
# machine can make of any; that is not wine failing to start.
for _ in 1 2 3; do
  timeout "$first_hang" "$wine" cmd /c exit 0 >/dev/null 2>&1
  first=$?
  ((first == 137)) || break
done
case $first in
  0) ;;
  124)
    echo "FAIL  wine did not start within $first_hang s"
    exit 1
    ;;
  *)
    echo "wine cannot start here; skipped"
    exit 77
    ;;
esac

failed=0
# The command the evaluator runs under (taskset, to pin it to a core; env, to preload a library),
# when set.
pin=()
# How long past its limit, in processor time, the evaluator's watchdog ends it whatever the engine
# does (kScriptWatchdogMargin in evaluator/include/quenzit/script_limits.h); and how much later than
# where it should end, in processor time, an evaluator may end by its own count: a look of its
# watchdog every 250 ms of the wall clock, and the rounding of the two counts.
margin=1000
late=1000
# The processor time of a bare start of wine in this run, in ms: the latest, which a limit lies
# above, and the costliest, which a bound allows besides (see bare_start).
start=0 costliest=0
# run <error output: dropped or unread> <memory bound> <time limit ms> <script> <configuration>:
# runs the evaluator under wine with the request on its standard input, and sets `status` (its exit
# code, 128 and the signal for one ended by a signal), `answer` (its standard output), `processor`
# (the processor time it took in all, in ms: the system's account of the process, wine's start
# with it) and `took` (the wall clock, in ms, for the report only). An error output "unread" is a
# pipe of 4 KiB that nobody reads, so a script that writes to the console blocks in its write.
run() {
  local errors=$1 memory=$2 time=$3 script=$4 config=$5 started
  started=$(date +%s%N)
  answer=$( (printf '%s\n%s%s' "$(printf %s "$script" | wc -c)" "$script" "$config" \
    | python3 -c '
import fcntl, os, resource, subprocess, sys
errors, account = sys.argv[1], sys.argv[2]
error_output = subprocess.DEVNULL
if errors == "unread":
    # The read end stays open and unread until the evaluator has ended.
    unread, error_output = os.pipe()
    fcntl.fcntl(error_output, fcntl.F_SETPIPE_SZ, 4096)
child = subprocess.run(sys.argv[3:], stdin=sys.stdin, stdout=sys.stdout, stderr=error_output)
# Every process this one waited for, and what they waited for: the hang catcher and the evaluator
# (wine runs the program in the process it was started as).
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(account, "w") as out:
    out.write(str(round((usage.ru_utime + usage.ru_stime) * 1000)))
code = child.returncode
sys.exit(code if code >= 0 else 128 - code)' "$errors" "$scratch/processor" \
      timeout "$hang" "${pin[@]}" "$wine" "$program" "$memory" "$time" 2>/dev/null))
  status=$?
  took=$((($(date +%s%N) - started) / 1000000))
  processor=$(cat "$scratch/processor" 2>/dev/null || echo unknown)
  rm -f "$scratch/processor"
}
# verdict <name> <exit code> <answer> [<least> <most>]: the evaluator's last run ended with that exit
# code and answer, and took from <least> to <most> ms of processor time when they are given.
verdict() {
  local name=$1 code=$2 expected=$3 least=${4:-} most=${5:-}
  local within=1
  if [[ -n $least ]]; then
    [[ $processor =~ ^[0-9]+$ ]] && ((processor >= least && processor <= most)) || within=0
  fi
  if [[ $status == "$code" && $answer == "$expected" && $within == 1 ]]; then
    echo "ok    $name (exit $status, $processor ms of processor time, $took ms)"
  else
    printf 'FAIL  %s: exit %s, answer %q, %s ms of processor time (expected exit %s, answer %q%s; %s ms)\n' \
      "$name" "$status" "$answer" "$processor" "$code" "$expected" \
      "${least:+, $least to $most ms of processor time}" "$took"
    if ((status == 124)); then
      echo "      wine was ended after $hang s: a hang"
    fi
    failed=1
  fi
}
# evaluate <name> <memory bound> <time limit ms> <script> <configuration> <exit code> <answer>
#   [<least> <most>]: runs the evaluator with its error output dropped and gives its verdict.
evaluate() {
  run dropped "$2" "$3" "$4" "$5"
  verdict "$1" "${@:6}"
}

config='{"mode":"rule","proxies":[{"name":"HK 01"},{"name":"JP 02"}]}'
# bare_start: runs the evaluator with an argument it refuses, which it does as soon as it has
# started: what it took is wine's start (and that of whatever wine is started through), here and
# now, and the load of the machine changes it from one start to the next. The system's account
# holds all of it, the evaluator's own count only what is done in the program's process (under
# wine 8 about a tenth of it, but all of whatever runs in that process before wine): so a limit
# lies above a start for the script to get its share of it, and a count of the system may exceed
# the evaluator's own by one start. Sets `start` and `costliest`.
bare_start() {
  run dropped 0 5000 'function main(c) { return c; }' "$config"
  if [[ $status == 2 && $processor =~ ^[0-9]+$ ]]; then
    start=$processor
    ((start > costliest)) && costliest=$start
  fi
  echo "      a bare start of wine: $processor ms of processor time"
}
bare_start
verdict "arguments" 2 ''
evaluate "object" 536870912 $((start + 5000)) \
  'function main(c) { const { proxies, ...rest } = c; const f = (n) => f(n + 1); let deep;
   try { f(0); } catch (e) { deep = String(e); }
   return { ...rest, names: proxies.map(({ name }) => name), deep }; }' "$config" 0 \
  $'object\n{"mode":"rule","names":["HK 01","JP 02"],"deep":"InternalError: stack overflow"}'
evaluate "recursion 12,000 deep" 536870912 $((start + 60000)) \
  'function main(c) { const f = (n) => n === 0 ? 0 : 1 + f(n - 1); return { depth: f(12000) }; }' \
  "$config" 0 $'object\n{"depth":12000}'
evaluate "memory" 50331648 $((start + 20000)) \
  'function main(c) { const kept = []; for (;;) kept.push(new Array(100000).fill(1)); }' "$config" 0 \
  $'memory'
# Each limit is met in processor time: the engine stops a script at its interrupt check once it has
# taken its limit; the watchdog ends one that never reaches that check (a regular expression that
# backtracks) the margin later. Neither ends before (the counts of the system and of the evaluator
# round differently), nor later than the evaluator's own count allows, with one start of wine more.
# Each is measured against a start of wine just before it.
bare_start
limit=$((start + 1000))
evaluate "time" 536870912 "$limit" 'function main(c) { for (;;) {} }' "$config" 3 '' \
  $((limit - 20)) $((limit + late + costliest))
bare_start
limit=$((start + 2000))
evaluate "watchdog, backtracking" 536870912 "$limit" \
  'function main(c) { /(a+)+$/.test("a".repeat(40) + "b"); return c; }' "$config" 3 '' \
  $((limit + margin - 20)) $((limit + margin + late + costliest))
bare_start
limit=$((start + 2000))
evaluate "watchdog, console flood" 536870912 "$limit" \
  'function main(c) { for (;;) console.log("x".repeat(1000)); }' "$config" 3 '' \
  $((limit - 20)) $((limit + late + costliest))
# Blocked writing to an error output nobody reads, the engine takes no processor time: the watchdog
# ends the process once that has lasted 10 s, whatever the engine's thread holds, as stalled (exit
# 4), before the script could have used its limit (one ended for its time took that much at least).
bare_start
limit=$((costliest + 2000))
run unread 536870912 "$limit" 'function main(c) { for (;;) console.log("x".repeat(1000)); }' "$config"
verdict "watchdog, console nobody reads" 4 '' 0 $((limit - 1))
evaluate "emoji cut" 536870912 $((start + 5000)) \
  'function main(c) { return { names: c.proxies.map((p) => p.name.slice(0, 3)) }; }' \
  '{"proxies":[{"name":"🇭🇰 HK 01"}]}' 0 $'object\n{"names":["🇭\\ufffd"]}'
# A program that ends through its libraries' teardown is counted ended by wine's server before it
# has, and killed should that take half a second: on a crowded machine the answer came whole and
# ended in a SIGKILL. Each library's teardown 1.5 s long here, the evaluator still ends as itself.
pin=(env "LD_PRELOAD=$slow_teardown")
evaluate "answered, the libraries slow to go" 536870912 $((start + 5000)) \
  'function main(c) { return { mode: c.mode }; }' "$config" 0 $'object\n{"mode":"rule"}'
run dropped 0 5000 'function main(c) { return c; }' "$config"
verdict "refused, the libraries slow to go" 2 ''
pin=()
evaluate "deep" 536870912 $((start + 5000)) \
  'function main(c) { let o = c; for (let i = 0; i < 1e5; ++i) o = new Proxy([o], {}); return { o }; }' \
  "$config" 0 $'type\nan object nested deeper than 512 levels'
# About 1.1 s of processor time alone, going on until half a second past its limit has passed since
# main was called: on a core shared with six busy loops it gets a seventh of it, so that much of the
# wall clock is far less processor time than the limit (were the core its own, the limit would stop
# it).
cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')
for _ in 1 2 3 4 5 6; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  busy+=($!)
done
pin=(taskset -c "$cpu")
limit=$((start + 4000))
evaluate "a core shared with six busy loops" 536870912 "$limit" \
  "function main(c) { const started = Date.now(); let x = 0;
   for (let i = 0; i < 16e6; ++i) x = (x * 31 + i) % 1000003;
   while (Date.now() - started < $((limit + 500))) x = (x * 31 + 1) % 1000003;
   return { mode: c.mode, x: x >= 0 }; }" "$config" 0 $'object\n{"mode":"rule","x":true}'
pin=()
kill "${busy[@]}"
wait "${busy[@]}" 2>/dev/null
busy=()
exit $failed
