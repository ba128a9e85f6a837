#!/usr/bin/env bash
# Smoke tests of the Windows build of the helper service under wine, in a private wine prefix.
#   wine_smoke.sh outside <exe> <prefix> <digest header> <wine>
#     started outside the service manager it prints "Error: ..." and ends with exit code 1
#   wine_smoke.sh service <exe> <prefix> <digest header> <wine>
#     started through wine's service manager, /ping answers the built-in digest over loopback from
#     Linux, the kernel routes refuse Linux callers, and the stop control ends the process; then the
#     same service built to accept the stand-in client as its kernel (wine-smoke/ in the Windows
#     build folder) serves that client: mismatch, start, captured error output, refusal and stop
set -u
mode=$1 exe=$2 prefix=$3 digest_header=$4 wine=$5
wineserver="$(dirname "$wine")/wineserver"
[[ -x $wineserver ]] || wineserver=wineserver
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
port=47890
name=quenzitHelperService

fail() { echo "FAIL: $*" >&2; exit 1; }
# Exit code 137 (SIGKILL) from a wine program: wine's server counts a program ended once its
# Windows side has, and kills one whose Linux process is still going half a second later, which a
# crowded machine can make of any program's last steps. Its exit code is then lost, not its own;
# what the program did is judged by its effect instead (or it is run again where that is harmless).
killed_by_wine=137
# Runs a wine program whose run may be repeated, again when wine's server killed it as it ended.
wine_again() {
  local attempt rc
  for ((attempt = 1; attempt <= 3; attempt++)); do
    timeout 300 "$wine" "$@" >/dev/null 2>&1
    rc=$?
    ((rc == killed_by_wine)) || return $rc
  done
  return $rc
}
[[ -f $exe ]] || fail "missing $exe: build the Windows outputs first (./dev test does)"
# The port is the machine's, not the build's: another build's run of these tests (side by side on
# one machine) would take it, or answer our requests with its own service. One run at a time on the
# machine, then; the tests of one build are kept apart by their resource lock.
exec {port_lock}>/tmp/quenzit-helper-port-$port.lock
flock -w 1500 "$port_lock" || fail "another run of these tests held 127.0.0.1:$port for 25 minutes"
mkdir -p "$prefix"
# Only the processes of this private prefix end here.
trap '"$wineserver" -k >/dev/null 2>&1' EXIT

# Prints the reply to "<method> <path>" from Linux: with "status" the status code, else the body;
# nothing when nobody answers on the port. A service that listens answers however busy the machine:
# the minute only ends a request that hangs.
linux_request() {
  timeout 60 bash -c '
    exec 3<>/dev/tcp/127.0.0.1/'"$port"' || exit 1
    printf "'"$1 $2"' HTTP/1.0\r\nHost: 127.0.0.1:'"$port"'\r\nContent-Length: 0\r\n\r\n" >&3
    cat <&3' 2>/dev/null | tr -d '\r' | if [[ ${3:-} == status ]]; then sed -n '1s/^HTTP\/1\.[01] \([0-9]*\).*/\1/p'; else sed '1,/^$/d'; fi
}
ping_body() { linux_request GET /ping; }

# Whether something accepts connections on the port. A refused connection answers at once; one
# that times out on a busy machine counts as open, so that a stop is never taken for granted.
port_open() {
  timeout 5 bash -c 'exec 3<>/dev/tcp/127.0.0.1/'"$port" 2>/dev/null
  local rc=$?
  [[ $rc -eq 0 || $rc -eq 124 ]]
}

# Runs <command...> until it succeeds, at most <tries> times a second apart. Every wait on wine,
# the service or the port goes through here: on a busy machine each of them may take a while.
retry() {
  local tries=$1 try
  shift
  for ((try = 1; try <= tries; try++)); do
    "$@" && return 0
    ((try < tries)) && sleep 1
  done
  return 1
}

# The states (hex, as the kernel lists them) of the Linux TCP sockets whose local port is the
# service's. Another program can be given this port for an outgoing connection (it lies in the
# range Linux hands out): while that connection is open, and for a minute after in TIME_WAIT, the
# service, which asks for exclusive use, cannot bind the port and ends.
port_states() {
  awk -v p=":$(printf '%04X' "$port")" 'FNR > 1 && substr($2, length($2) - 4) == p { print $4 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
port_unused() { [[ -z $(port_states) ]]; }

# Whether the installed service's process runs; wine names it by its Windows path.
service_process_runs() {
  local cmdline command
  for cmdline in /proc/[0-9]*/cmdline; do
    IFS= read -r -d '' command <"$cmdline" 2>/dev/null || continue
    [[ $command == 'C:\quenzit\quenzitHelperService.exe'* ]] && return 0
  done
  return 1
}

# Installs <service exe> as C:\quenzit\quenzitHelperService.exe beside the stand-in client and
# starts it on a fresh wine session; waits until /ping answers and prints the answer. A service
# that ended before it listened (its port was taken) is started again once nothing holds the
# port, at most three times in all.
install_dir=$prefix/drive_c/quenzit
start_service() {
  local attempt
  for ((attempt = 1; ; attempt++)); do
    start_service_once "$1" && break
    ((attempt < 3)) || fail "the service ended before it listened, three times (socket states on the port: $(port_states | tr '\n' ' '))"
    retry 120 port_unused || fail "127.0.0.1:$port stays in use (socket states: $(port_states | tr '\n' ' '))"
  done
  retry 60 service_running || fail "sc query does not show RUNNING"
  printf '%s' "$body"
}
start_service_once() {
  # A wine server started on demand ends with the last ordinary program, and takes the service
  # manager and its services with it: a service started by "sc start" lives only until wine
  # notices that nothing else runs, sooner or later depending on the machine's load. The session
  # settle_session starts keeps them until the test ends it; and once wine's own services have
  # started, no start of theirs can reach ours (see the outside mode).
  settle_session
  mkdir -p "$install_dir"
  cp "$1" "$install_dir/quenzitHelperService.exe"
  cp "$client" "$install_dir/quenzit.exe"
  timeout 300 "$wine" sc delete "$name" >/dev/null 2>&1
  timeout 300 "$wine" sc create "$name" binPath= 'C:\quenzit\quenzitHelperService.exe' start= demand \
    >/dev/null
  rc=$?
  if ((rc == killed_by_wine)); then
    timeout 60 "$wine" sc query "$name" >/dev/null 2>&1 || fail "sc create was killed and made no service"
  elif ((rc != 0)); then
    fail "sc create failed"
  fi
  # "sc start" returns once the process has reported RUNNING, which it does before it binds. One
  # killed as it ended is judged by the service's answer below.
  timeout 120 "$wine" sc start "$name" >/dev/null
  rc=$?
  ((rc == 0 || rc == killed_by_wine)) || fail "sc start failed"
  body='' ended=''
  # As long as the service manager itself waits for a starting service (ServicesPipeTimeout), and
  # a little more: a loaded machine can take most of it.
  retry 150 answers_ping_or_ended || fail "the service does not answer /ping: $(timeout 60 "$wine" \
    sc query "$name" 2>&1 | tr -s '\r\n ' ' ')(socket states on the port: $(port_states | tr '\n' ' '))"
  [[ -z $ended ]]
}
answers_ping_or_ended() {
  answers_ping && return 0
  if ! service_process_runs; then
    ended=1
    return 0
  fi
  return 1
}
answers_ping() {
  body=$(ping_body)
  [[ -n $body ]]
}
service_running() { timeout 60 "$wine" sc query "$name" | grep -q 'RUNNING'; }

stop_service() {
  # The process ends inside the control handler without a stop report, so sc itself may call the
  # stop a failure; what counts is that the service is gone.
  timeout 60 "$wine" sc stop "$name" >/dev/null 2>&1
  retry 60 port_closed || fail "the service still answers after the stop control"
}
port_closed() { ! port_open; }

# Starts a session that lasts until the test ends it, boots the prefix (its first start creates
# it) and waits until wine's service manager has started no service for a few seconds: the
# number it gives each service process it starts ("ServiceCurrent") stays the same on five reads
# a second apart.
settle_session() {
  "$wineserver" -k >/dev/null 2>&1
  "$wineserver" -w >/dev/null 2>&1
  "$wineserver" -p >/dev/null 2>&1
  wine_again wineboot || fail "wineboot failed"
  last_start='' same_reads=0
  retry 120 service_starts_settled || fail "wine's service manager keeps starting services"
}
service_starts_settled() {
  local current
  current=$(timeout 60 "$wine" reg query 'HKLM\System\CurrentControlSet\Control\ServiceCurrent' 2>/dev/null \
    | tr -d '\r' | sed -n 's/.*REG_DWORD *//p')
  if [[ -n $current && $current == "$last_start" ]]; then
    ((++same_reads >= 4))
  else
    last_start=$current same_reads=0
    return 1
  fi
}

# The stand-in client's request; prints the status code, a line feed and the body. A refused
# connection (WSAECONNREFUSED, before anything was sent) is tried again for a while: wine's network
# layer can refuse a loopback connection for a moment on a busy machine even while the service
# listens. Any other answer is the service's and counts the first time: a refusal of the client as
# a caller is never tried again, since a later try that passed would hide a wrong refusal the real
# client meets. (The service reads the table of connections and their owners with room for it to
# grow: other programs' connections change it between reads on a busy machine, under wine a read
# scans every process, and a table it could not read refused the client one run in three.)
client_request() {
  local out attempt
  for ((attempt = 1; attempt <= 30; attempt++)); do
    out=$(timeout 120 "$wine" 'C:\quenzit\quenzit.exe' "$@" 2>&1)
    [[ $out == "connect failed: 10061"* ]] || break
    sleep 1
  done
  printf '%s' "$out"
}

case $mode in
  outside)
    # wine connects a program that calls the service dispatcher to the control pipe of whichever
    # service its manager is starting at that moment, and hands a one-service program that
    # service's start: run outside the manager while wine starts its own services (for a while
    # after a session begins, and longer on a prefix's first start), the helper would serve as if
    # started by the manager. Windows never does so. The program therefore runs in a session
    # whose service starts have settled, and a run that was handed a start anyway (it tried to
    # bind its port, or served until the timeout) is run again, at most three times in all.
    for ((attempt = 1; ; attempt++)); do
      settle_session
      # wine adds lines of its own on a prefix's first start; ours is the one that begins "Error: ".
      errors=$(timeout 120 "$wine" "$exe" 2>&1 >/dev/null)
      rc=$?
      echo "$errors"
      # Killed as it ended, after its error line: its exit code is lost, so it runs again.
      if [[ $rc -eq $killed_by_wine && $errors == *"Error: "* ]]; then
        ((attempt < 3)) || fail "wine's server killed the program as it ended, three times"
        echo "wine's server killed the program as it ended; running it again"
        continue
      fi
      [[ $rc -eq 124 || ($rc -eq 1 && $errors == *"error binding to "*) ]] || break
      ((attempt < 3)) || fail "wine handed the program a service start three times (exit code $rc)"
      echo "wine handed the program a service start (exit code $rc); running it again"
    done
    [[ $rc -eq 1 ]] || fail "exit code $rc, expected 1"
    grep -q '^Error: ' <<<"$errors" || fail "no line beginning with \"Error: \" on standard error"
    ;;
  service)
    smoke=$(dirname "$exe")/../wine-smoke/helper_wine_smoke_service.exe
    client=$(dirname "$exe")/../wine-smoke/helper_wine_client.exe
    [[ -f $smoke && -f $client ]] || fail "missing $smoke or $client"
    expected=$(sed -n 's/.*"\([0-9a-f]\{64\}\)".*/\1/p' "$digest_header")
    [[ ${#expected} -eq 64 ]] || fail "no digest in $digest_header"
    port_closed || fail "something already answers on 127.0.0.1:$port"
    # wine's service manager gives a starting service 10 s to reach it; a busy machine needs more.
    wine_again reg add 'HKLM\System\CurrentControlSet\Control' /v ServicesPipeTimeout \
      /t REG_SZ /d 120000 /f || fail "could not set the service start timeout"

    # The product build.
    body=$(start_service "$exe")
    [[ $body == "$expected" ]] || fail "/ping answered '$body', expected $expected"
    status=$(linux_request POST /stop status)
    [[ $status == 403 ]] || fail "POST /stop from a Linux program answered $status, expected 403"
    stop_service
    echo "ok: the service answered /ping with $body, refused a Linux caller and stopped"

    # The build whose kernel is the stand-in client.
    client_digest=$(sha256sum "$client" | cut -d' ' -f1)
    body=$(start_service "$smoke")
    [[ $body == "$client_digest" ]] || fail "the smoke build's /ping answered '$body'"
    reply=$(client_request POST /stop)
    [[ $reply == "200" ]] || fail "POST /stop from the client answered '$reply'"
    pipe='\\\\.\\pipe\\VorlaneCore_1'
    reply=$(client_request POST /start "{\"path\":\"C:\\\\quenzit\\\\quenzitHelperService.exe\",\"arg\":\"$pipe\"}")
    [[ $reply == $'200\nThe SHA256 hash of the program requesting execution is: '* ]] \
      || fail "a start of the wrong file answered '$reply'"
    # Started with one argument, the client prints its usage line on standard error.
    reply=$(client_request POST /start "{\"path\":\"C:\\\\quenzit\\\\quenzit.exe\",\"arg\":\"$pipe\"}")
    [[ $reply == "200" ]] || fail "a start of the kernel answered '$reply'"
    usage='usage: C:\quenzit\quenzit.exe METHOD PATH [BODY]'
    logs=
    logs_hold_usage() {
      logs=$(client_request GET /logs)
      [[ $logs == *"$usage"* ]]
    }
    retry 60 logs_hold_usage || fail "/logs does not hold the kernel's error line: '$logs'"
    reply=$(client_request POST /start '{"path":"C:\\quenzit\\quenzit.exe","arg":"--config x"}')
    [[ $reply == $'200\nThe argument must be a kernel pipe name'* ]] || fail "a foreign argument answered '$reply'"
    reply=$(client_request POST /stop)
    [[ $reply == "200" ]] || fail "POST /stop answered '$reply'"
    stop_service
    timeout 60 "$wine" sc delete "$name" >/dev/null 2>&1
    echo "ok: the client started a kernel, read its error line back and stopped it"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
