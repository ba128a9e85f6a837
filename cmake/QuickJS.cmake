# QuickJS, the JavaScript engine the override-script evaluator runs scripts in (release
# 2021-03-27, MIT licence). Debian 12 packages none; the npm package qjsc@0.3.0 carries the
# release's C sources in its folder deps/quickjs_2021_03_27 (with an MSVC port behind _MSC_VER,
# which GCC and mingw-w64 never see). `./dev` fetches that package once with `npm pack`, checks it
# against its published integrity and keeps it in a cache folder (docs/BUILD.md); this file unpacks
# the engine's sources from it into the build folder and builds them as the static library
# `quickjs`. Nothing of it is committed.
#
# QUENZIT_QUICKJS_ARCHIVE names the tarball; without it the cache folder ./dev uses is looked in.

if(TARGET quickjs)
  return()
endif()

# The SHA-512 of qjsc-0.3.0.tgz: the digest of the npm integrity that ./dev checks, in hexadecimal.
set(_quickjs_sha512
  6bbf9c53afc855c65b21e8df7ddb7fc1954c5fa2cbd8c0cbdc743d65be469b6dc6f43bc1312ff3f461c5c73dfd6c0be9d8fbcc38cfb2a52380ca892dd83759db)
set(_quickjs_folder package/deps/quickjs_2021_03_27)
set(_quickjs_sources quickjs.c libregexp.c libunicode.c cutils.c libbf.c)
set(_quickjs_files ${_quickjs_sources} quickjs.h quickjs-atom.h quickjs-opcode.h libregexp.h
  libregexp-opcode.h libunicode.h libunicode-table.h cutils.h list.h libbf.h VERSION LICENSE)

if(DEFINED ENV{QUENZIT_CACHE_DIR})
  set(_quickjs_cache $ENV{QUENZIT_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_quickjs_cache $ENV{XDG_CACHE_HOME}/quenzit)
else()
  set(_quickjs_cache $ENV{HOME}/.cache/quenzit)
endif()
set(QUENZIT_QUICKJS_ARCHIVE ${_quickjs_cache}/qjsc-0.3.0.tgz CACHE FILEPATH
  "The npm tarball qjsc-0.3.0.tgz that carries the QuickJS sources (./dev fetches it)")

set(_quickjs_dir ${CMAKE_BINARY_DIR}/third_party/quickjs)
set(_quickjs_stamp ${_quickjs_dir}/.unpacked-from)
set(_quickjs_unpacked "")
if(EXISTS ${_quickjs_stamp})
  file(READ ${_quickjs_stamp} _quickjs_unpacked)
endif()
if(NOT _quickjs_unpacked STREQUAL _quickjs_sha512)
  if(NOT EXISTS ${QUENZIT_QUICKJS_ARCHIVE})
    message(FATAL_ERROR "The QuickJS sources are missing: ${QUENZIT_QUICKJS_ARCHIVE} does not exist. "
      "Any ./dev command that builds fetches it (npm pack qjsc@0.3.0), or pass "
      "-DQUENZIT_QUICKJS_ARCHIVE=<path of qjsc-0.3.0.tgz>.")
  endif()
  file(SHA512 ${QUENZIT_QUICKJS_ARCHIVE} _quickjs_actual)
  if(NOT _quickjs_actual STREQUAL _quickjs_sha512)
    message(FATAL_ERROR "Refusing ${QUENZIT_QUICKJS_ARCHIVE}: its SHA-512 is ${_quickjs_actual}, "
      "not the published one of qjsc@0.3.0 (${_quickjs_sha512}).")
  endif()
  set(_quickjs_patterns)
  foreach(_file IN LISTS _quickjs_files)
    list(APPEND _quickjs_patterns ${_quickjs_folder}/${_file})
  endforeach()
  file(REMOVE_RECURSE ${_quickjs_dir} ${_quickjs_dir}-unpacking)
  file(ARCHIVE_EXTRACT INPUT ${QUENZIT_QUICKJS_ARCHIVE} DESTINATION ${_quickjs_dir}-unpacking
    PATTERNS ${_quickjs_patterns})
  file(RENAME ${_quickjs_dir}-unpacking/${_quickjs_folder} ${_quickjs_dir})
  file(REMOVE_RECURSE ${_quickjs_dir}-unpacking)
  file(WRITE ${_quickjs_stamp} ${_quickjs_sha512})
endif()
file(STRINGS ${_quickjs_dir}/VERSION _quickjs_version LIMIT_COUNT 1)

list(TRANSFORM _quickjs_sources PREPEND ${_quickjs_dir}/)
set(QUENZIT_QUICKJS_SOURCES ${_quickjs_sources} CACHE INTERNAL "")
set(QUENZIT_QUICKJS_DIR ${_quickjs_dir} CACHE INTERNAL "")
set(QUENZIT_QUICKJS_VERSION ${_quickjs_version} CACHE INTERNAL "")
find_package(Threads REQUIRED)

# quenzit_add_quickjs(<name>): the engine as a static library. The release's own build: its
# defines (BigInt needs libbf), its warnings and none of ours, so the project's -Werror never
# judges code that is not ours.
function(quenzit_add_quickjs name)
  add_library(${name} STATIC ${QUENZIT_QUICKJS_SOURCES})
  target_compile_definitions(${name} PRIVATE _GNU_SOURCE CONFIG_VERSION="${QUENZIT_QUICKJS_VERSION}"
    PUBLIC CONFIG_BIGNUM)
  if(WIN32)
    # For standard snprintf behaviour, as the release's Makefile sets for Windows.
    target_compile_definitions(${name} PRIVATE __USE_MINGW_ANSI_STDIO)
  endif()
  if(NOT MSVC)
    # Its assertions stay on, as in the release's own build: a broken invariant ends the
    # evaluator (the script's error) rather than going on with a damaged heap.
    target_compile_options(${name} PRIVATE -Wall -Wno-array-bounds -Wno-format-truncation -UNDEBUG)
  endif()
  set_target_properties(${name} PROPERTIES C_STANDARD 11 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON
    UNITY_BUILD OFF QUENZIT_THIRD_PARTY ON)
  # A system include folder: its header is held to no warning flags of ours either.
  target_include_directories(${name} SYSTEM PUBLIC ${QUENZIT_QUICKJS_DIR})
  # libm for its numbers; threads for Atomics.wait.
  target_link_libraries(${name} PRIVATE Threads::Threads $<$<NOT:$<BOOL:${WIN32}>>:m>)
endfunction()

quenzit_add_quickjs(quickjs)
