# Per-target defaults: warnings, hidden symbols, sanitizers, unity batches. Applied with target_*
# commands only, so nothing leaks into targets that do not ask for it.
option(QUENZIT_UNITY "Compile the files of each target in batches (unity build)" ON)
set(QUENZIT_UNITY_BATCH 16 CACHE STRING "Files per unity batch")

# The sanitizer build links the core as one shared library: instrumented and with line tables, the
# static core made each of the seventy test programs about 500 MB (every program carried its own
# copy), which filled a CI machine's disk and made linking most of that build's time.
option(QUENZIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUENZIT_SHARED_CORE "Build quenzit_core as a shared library (Linux)" ${QUENZIT_SANITIZE})
if(WIN32)
  set(QUENZIT_SHARED_CORE OFF)
endif()

function(quenzit_target_defaults target)
  if(QUENZIT_SHARED_CORE)
    # Programs and the shared core must agree on one copy of every inline variable and function
    # static (the state holders are keyed by such objects); hidden symbols would give each program
    # a copy of its own beside the core's.
    set(_visibility default)
    set(_inlines_hidden OFF)
  else()
    set(_visibility hidden)
    set(_inlines_hidden ON)
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET ${_visibility}
    C_VISIBILITY_PRESET ${_visibility}
    VISIBILITY_INLINES_HIDDEN ${_inlines_hidden}
    POSITION_INDEPENDENT_CODE ON)
  # Most of each file's compile time goes into the same headers and the same template code
  # (Qt, nlohmann::json, QCoro, GoogleTest); compiled together, a batch of files pays for them
  # once. Names in anonymous namespaces therefore have to differ between the files of a target.
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${QUENZIT_UNITY} UNITY_BUILD_BATCH_SIZE ${QUENZIT_UNITY_BATCH})
  if(QUENZIT_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a file included into a batch for a header and warns about its own types with
    # internal linkage (coroutine frames holding anonymous-namespace types); that warning is meant
    # for headers only.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${QUENZIT_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      $<$<BOOL:${QUENZIT_WERROR}>:-Werror>)
  endif()
  if(QUENZIT_SANITIZE AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  quenzit_autogen_follows_sources(${target})
endfunction()

# Files of <target> (paths relative to the calling folder) compiled on their own rather than in a
# unity batch, because a name of theirs clashes with another file's when they share one.
function(quenzit_compile_alone target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The autogen step (AUTOMOC) of a target runs again only when a file it scanned last time changed
# (the Ninja depfile it writes lists them). A source newly added to the target, such as a file a
# folder's glob picks up on the next configure, is in no such list, so the step does not run, the
# new class's meta-object code is never compiled and the link fails with an undefined vtable.
# Every target therefore carries one generated header that lists its sources: the autogen step
# scans it like any header, and since it is rewritten whenever the list changes, a new source
# makes the step run again. The header holds only comments; it is never compiled.
function(quenzit_autogen_follows_sources target)
  set(_list ${CMAKE_BINARY_DIR}/autogen-sources/${target}_sources.h)
  file(GENERATE OUTPUT ${_list}
    CONTENT "// Sources of ${target}; rewritten when they change, so that AUTOMOC runs again.\n// $<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,\n// >\n")
  set_source_files_properties(${_list} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
  target_sources(${target} PRIVATE ${_list})
endfunction()

# A GoogleTest program registered with CTest, one CTest entry per test case.
function(quenzit_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  quenzit_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
