#!/usr/bin/env bash
# Gives every Windows source of the client, the platform stand-ins and the plug-ins to the Windows
# compiler, with the project's warnings as errors. The client needs Qt, and there is no Qt for
# Windows here: a source that needs no Qt is compiled to an object; one that does is checked for
# syntax against this machine's Qt headers with the win32-g++ platform headers in front.
#
# A Windows source is found, not listed: a C++ source under app/, evaluator/, runner/, platform/ or
# plugins/ whose name says Windows (*_win.cpp, windows_*.cpp, *_windows.cpp) or that includes a
# header of the Windows SDK.
#
#   check_windows_sources.sh <mingw g++> <source root> <Qt include dir> <Qt mkspecs dir> [-I<dir>...]
set -uo pipefail

cxx=$1
root=$2
qt_include=$3
qt_mkspecs=$4
shift 4
extra_includes=("$@")

sdk_headers='windows|winsock2|ws2tcpip|wincred|shellapi|shlobj|iphlpapi|wlanapi|dpapi|winreg|tlhelp32|versionhelpers|dwmapi'

cd "$root" || exit 2
mapfile -t sources < <(
  {
    find app evaluator runner platform plugins -name '*.cpp' \
      \( -name '*_win.cpp' -o -name 'windows_*.cpp' -o -name '*_windows.cpp' \)
    grep -rlE --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($sdk_headers)\.h>" \
      app evaluator runner platform plugins
  } | sort -u
)
if ((${#sources[@]} == 0)); then
  echo "no Windows source found under $root" >&2
  exit 1
fi

# Only the libraries the client uses go on the include path: the whole of /usr/include would put
# this machine's C library in front of mingw's.
overlay=$(mktemp -d)
trap 'rm -rf "$overlay"' EXIT
for lib in nlohmann yaml-cpp openssl boost unicode sqlite3.h; do
  [[ -e /usr/include/$lib ]] && ln -s "/usr/include/$lib" "$overlay/$lib"
done

# The libraries' headers come in as system headers, so that only our own code is held to our
# warnings (Qt's headers, read for Linux, warn about their own dllimport declarations).
common=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE -DWIN32
  -I"$root/app" -isystem "$overlay" "${extra_includes[@]}")
# The view folders are on the app's include path one by one (app/views/CMakeLists.txt).
for dir in "$root"/platform/*/include "$root"/plugins/*/include "$root"/evaluator/include "$root"/app/views/*/; do
  [[ -d $dir ]] && common+=(-I"${dir%/}")
done

qt=(-I"$qt_mkspecs/win32-g++" -isystem "$qt_include" -isystem /usr/include/qcoro6
  -isystem /usr/include/qcoro6/qcoro -isystem /usr/include/qcoro6/QCoro)
for module in "$qt_include"/Qt*; do
  qt+=(-isystem "$module")
done
qt+=(-DQT_CORE_LIB -DQT_GUI_LIB -DQT_QML_LIB -DQT_QUICK_LIB -DQT_NETWORK_LIB -DQT_WIDGETS_LIB
  -DMINGW_HAS_SECURE_API=1)

# check <source>: prints one verdict, with the compiler's first complaints when it fails.
check() {
  local source=$1 how output status
  # A source that preprocesses without Qt's headers needs no Qt.
  if "$cxx" "${common[@]}" -E -o /dev/null "$source" 2>/dev/null; then
    how="object"
    output=$("$cxx" "${common[@]}" -c -o /dev/null "$source" 2>&1)
    status=$?
  else
    how="syntax against Qt"
    output=$("$cxx" "${common[@]}" "${qt[@]}" -fsyntax-only "$source" 2>&1)
    status=$?
  fi
  if ((status == 0)); then
    echo "ok    $source ($how)"
  else
    printf 'FAIL  %s (%s)\n%s\n' "$source" "$how" "$(printf '%s\n' "$output" | head -20)"
  fi
  return $status
}

# One compiler per core: a check against Qt's headers takes a few seconds.
results=$(mktemp -d)
pids=()
for i in "${!sources[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n; done
  check "${sources[i]}" >"$results/$i" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[i]}" || failed=1
  cat "$results/$i"
done
rm -rf "$results"
exit $failed
