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
[[ -f $exe ]] || fail "missing $exe: build the Windows outputs first (./dev test does)"
mkdir -p "$prefix"
# Only the processes of this private prefix end here.
trap '"$wineserver" -k >/dev/null 2>&1' EXIT

# Prints the reply to "<method> <path>" from Linux: with "status" the status code, else the body;
# nothing when nobody answers on the port.
linux_request() {
  timeout 5 bash -c '
    exec 3<>/dev/tcp/127.0.0.1/'"$port"' || exit 1
    printf "'"$1 $2"' HTTP/1.0\r\nHost: 127.0.0.1:'"$port"'\r\nContent-Length: 0\r\n\r\n" >&3
    cat <&3' 2>/dev/null | tr -d '\r' | if [[ ${3:-} == status ]]; then sed -n '1s/^HTTP\/1\.[01] \([0-9]*\).*/\1/p'; else sed '1,/^$/d'; fi
}
ping_body() { linux_request GET /ping; }

# Installs <service exe> as C:\quenzit\quenzitHelperService.exe beside the stand-in client and
# starts it on a fresh wine session; waits until /ping answers and prints the answer.
install_dir=$prefix/drive_c/quenzit
start_service() {
  "$wineserver" -k >/dev/null 2>&1
  mkdir -p "$install_dir"
  cp "$1" "$install_dir/quenzitHelperService.exe"
  cp "$client" "$install_dir/quenzit.exe"
  timeout 300 "$wine" sc delete "$name" >/dev/null 2>&1
  timeout 300 "$wine" sc create "$name" binPath= 'C:\quenzit\quenzitHelperService.exe' start= demand \
    >/dev/null || fail "sc create failed"
  timeout 120 "$wine" sc start "$name" >/dev/null || fail "sc start failed"
  local body=
  for _ in $(seq 1 60); do
    body=$(ping_body)
    [[ -n $body ]] && break
    sleep 1
  done
  printf '%s' "$body"
}

stop_service() {
  # The process ends inside the control handler without a stop report, so sc itself may call the
  # stop a failure; what counts is that the service is gone.
  timeout 60 "$wine" sc stop "$name" >/dev/null 2>&1
  for _ in $(seq 1 30); do
    [[ -z $(ping_body) ]] && return
    sleep 1
  done
  fail "the service still answers after the stop control"
}

# The stand-in client's request; prints the status code, a line feed and the body.
client_request() { timeout 120 "$wine" 'C:\quenzit\quenzit.exe' "$@" 2>&1; }

case $mode in
  outside)
    # wine adds lines of its own on the first start of a prefix; ours is the one that begins "Error: ".
    errors=$(timeout 300 "$wine" "$exe" 2>&1 >/dev/null)
    rc=$?
    echo "$errors"
    [[ $rc -eq 1 ]] || fail "exit code $rc, expected 1"
    grep -q '^Error: ' <<<"$errors" || fail "no line beginning with \"Error: \" on standard error"
    ;;
  service)
    smoke=$(dirname "$exe")/../wine-smoke/helper_wine_smoke_service.exe
    client=$(dirname "$exe")/../wine-smoke/helper_wine_client.exe
    [[ -f $smoke && -f $client ]] || fail "missing $smoke or $client"
    expected=$(sed -n 's/.*"\([0-9a-f]\{64\}\)".*/\1/p' "$digest_header")
    [[ ${#expected} -eq 64 ]] || fail "no digest in $digest_header"
    [[ -z $(ping_body) ]] || fail "something already answers on 127.0.0.1:$port"

    # The product build.
    body=$(start_service "$exe")
    [[ $body == "$expected" ]] || fail "/ping answered '$body', expected $expected"
    timeout 60 "$wine" sc query "$name" | grep -q 'RUNNING' || fail "sc query does not show RUNNING"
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
    for _ in $(seq 1 30); do
      logs=$(client_request GET /logs)
      [[ $logs == *"$usage"* ]] && break
      sleep 1
    done
    [[ $logs == *"$usage"* ]] || fail "/logs does not hold the kernel's error line: '$logs'"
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
