#!/usr/bin/env bash
# Smoke tests of the Windows build of the helper service under wine, in a private wine prefix.
#   wine_smoke.sh outside <exe> <prefix> <digest header> <wine>
#     started outside the service manager it prints "Error: ..." and ends with exit code 1
#   wine_smoke.sh service <exe> <prefix> <digest header> <wine>
#     registered and started through wine's service manager, /ping answers the built-in digest
#     over loopback from Linux, and the stop control ends the process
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

# Prints the body of GET /ping, or nothing when nobody answers on the port.
ping_body() {
  timeout 5 bash -c '
    exec 3<>/dev/tcp/127.0.0.1/'"$port"' || exit 1
    printf "GET /ping HTTP/1.0\r\nHost: 127.0.0.1:'"$port"'\r\n\r\n" >&3
    cat <&3' 2>/dev/null | tr -d '\r' | sed '1,/^$/d'
}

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
    expected=$(sed -n 's/.*"\([0-9a-f]\{64\}\)".*/\1/p' "$digest_header")
    [[ ${#expected} -eq 64 ]] || fail "no digest in $digest_header"
    [[ -z $(ping_body) ]] || fail "something already answers on 127.0.0.1:$port"
    winpath="Z:${exe//\//\\}"
    timeout 300 "$wine" sc delete "$name" >/dev/null 2>&1
    timeout 300 "$wine" sc create "$name" binPath= "$winpath" start= demand || fail "sc create failed"
    timeout 120 "$wine" sc start "$name" || fail "sc start failed"
    body=
    for _ in $(seq 1 60); do
      body=$(ping_body)
      [[ -n $body ]] && break
      sleep 1
    done
    [[ $body == "$expected" ]] || fail "/ping answered '$body', expected $expected"
    timeout 60 "$wine" sc query "$name" | grep -q 'RUNNING' || fail "sc query does not show RUNNING"
    # The process ends inside the control handler without a stop report, so sc itself may call
    # the stop a failure; what counts is that the service is gone.
    timeout 60 "$wine" sc stop "$name" >/dev/null 2>&1
    for _ in $(seq 1 30); do
      [[ -z $(ping_body) ]] && break
      sleep 1
    done
    [[ -z $(ping_body) ]] || fail "the service still answers after the stop control"
    timeout 60 "$wine" sc delete "$name" >/dev/null 2>&1
    echo "ok: /ping answered $body under wine's service manager; the stop control ended it"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
