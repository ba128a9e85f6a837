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

# The batches of quenzit_core and of the shared unit-test programs in the sanitizer build: merging
# two of the core's batches into one saved about a sixth of their compile time there (the headers
# parsed once), and that build is compiled afresh in CI rather than edited file by file.
if(QUENZIT_SANITIZE)
  set(_quenzit_large_batch_default 32)
else()
  set(_quenzit_large_batch_default ${QUENZIT_UNITY_BATCH})
endif()
set(QUENZIT_CORE_UNITY_BATCH ${_quenzit_large_batch_default} CACHE STRING
  "Files per unity batch of quenzit_core")
set(QUENZIT_UNIT_TEST_BATCH ${_quenzit_large_batch_default} CACHE STRING
  "Files per unity batch of the shared unit-test programs")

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
  if(target STREQUAL "quenzit_core")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QUENZIT_CORE_UNITY_BATCH})
  endif()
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
    # Every program carries the sanitizers' runtime; which targets are instrumented is decided
    # once every folder is read (quenzit_apply_sanitizers).
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  quenzit_autogen_follows_sources(${target})
endfunction()

# Files of <target> (paths relative to the calling folder, or test files by name) compiled on their
# own rather than in a unity batch, because a name of theirs clashes with another file's when they
# share one.
function(quenzit_compile_alone target)
  quenzit_test_files(_files ${ARGN})
  set_source_files_properties(${_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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

# How a GoogleTest program is registered with CTest. One entry per test case starts the program
# afresh for each case (`ctest -R` picks one case, a crash names its case in the entry); one entry
# per program runs all its cases in one process. A program start costs about a second of CPU under
# the sanitizers, which with a thousand cases was a fifth of a two-core CI run, so the sanitizer
# build runs each program once. GoogleTest still prints each case's name as it starts and every
# failed case at the end, and leak detection still runs when the program ends.
if(QUENZIT_SANITIZE)
  set(_quenzit_per_case_default OFF)
else()
  set(_quenzit_per_case_default ON)
endif()
option(QUENZIT_GTEST_PER_CASE "One CTest entry per GoogleTest case rather than per program"
  ${_quenzit_per_case_default})
# The limit for a whole program: its cases together, slowed by the sanitizers and a busy machine.
set(QUENZIT_GTEST_PROGRAM_TIMEOUT 600 CACHE STRING "CTest time limit of a whole GoogleTest program (s)")

# Registers the cases of the GoogleTest program <target> with CTest; takes the arguments of
# gtest_discover_tests. Per case it is gtest_discover_tests; per program one entry named after the
# target runs every case, with the same environment and working folder, the per-case TIMEOUT
# replaced by QUENZIT_GTEST_PROGRAM_TIMEOUT. (No skip pattern: one skipped case must not mark the
# whole program skipped.)
function(quenzit_discover_tests target)
  if(QUENZIT_GTEST_PER_CASE)
    include(GoogleTest)
    gtest_discover_tests(${ARGV})
    return()
  endif()
  cmake_parse_arguments(ARG "" "TEST_PREFIX;DISCOVERY_MODE;WORKING_DIRECTORY" "PROPERTIES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quenzit_discover_tests(${target}): unsupported ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # PROPERTIES is a flat list of NAME value... pairs in which a value may itself be a list
  # (ENVIRONMENT "A=1;B=2"): a word in capitals starts the next property.
  set(_properties)
  set(_name)
  set(_values)
  foreach(_item IN LISTS ARG_PROPERTIES)
    if(_item MATCHES "^[A-Z_]+$")
      if(_name AND NOT _name STREQUAL "TIMEOUT")
        string(APPEND _properties " ${_name} [==[${_values}]==]")
      endif()
      set(_name ${_item})
      set(_values)
    else()
      list(APPEND _values "${_item}")
    endif()
  endforeach()
  if(_name AND NOT _name STREQUAL "TIMEOUT")
    string(APPEND _properties " ${_name} [==[${_values}]==]")
  endif()
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_program_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  add_test([==[${target}]==] [==[$<TARGET_FILE:${target}>]==])
  set_tests_properties([==[${target}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]
    TIMEOUT ${QUENZIT_GTEST_PROGRAM_TIMEOUT}${_properties}
    ENVIRONMENT_MODIFICATION [==[$<TARGET_PROPERTY:${target},QUENZIT_TEST_ENVIRONMENT_MODIFICATION>]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
  set_property(TARGET ${target} PROPERTY QUENZIT_GTEST_PROGRAM ON)
endfunction()

# Adds a test folder's GoogleTest sources to the shared unit-test program <group>_unit_tests,
# created by the first folder that names the group:
#   quenzit_add_unit_tests(<group> SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINITIONS ...])
# Each test program pays the GoogleTest, Qt and JSON headers in every batch, a link and its
# registration; one program per layer pays them a few times instead of once per folder. Its files
# share batches with other folders' files, so names in anonymous namespaces and file-wide aliases
# must differ across the group, and a fixture source named by several folders is compiled once.
# The program runs inside a Qt application (quenzit_qt_test_main) when a folder links that, else
# with GoogleTest's own main. Tests that need a process of their own (their own main, environment,
# working folder, other programs or a window) stay programs of their own.
function(quenzit_add_unit_tests group)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES;DEFINITIONS" ${ARGN})
  set(_target ${group}_unit_tests)
  if(NOT TARGET ${_target})
    add_executable(${_target})
    quenzit_target_defaults(${_target})
    set_target_properties(${_target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QUENZIT_UNIT_TEST_BATCH})
    target_link_libraries(${_target} PRIVATE GTest::gtest GTest::gmock)
    quenzit_discover_tests(${_target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC" TIMEOUT 120)
    # Its main is known once every folder is read. (A deferred call reads its arguments when it
    # runs, so the name goes in now.)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _quenzit_add_unit_test_main [[${_target}]])")
  endif()
  quenzit_test_files(ARG_SOURCES ${ARG_SOURCES})
  get_target_property(_present ${_target} SOURCES)
  foreach(_source IN LISTS ARG_SOURCES)
    get_filename_component(_source ${_source} ABSOLUTE)
    if(NOT _source IN_LIST _present)
      target_sources(${_target} PRIVATE ${_source})
      list(APPEND _present ${_source})
    endif()
  endforeach()
  target_link_libraries(${_target} PRIVATE ${ARG_LIBS})
  target_include_directories(${_target} PRIVATE ${ARG_INCLUDES})
  target_compile_definitions(${_target} PRIVATE ${ARG_DEFINITIONS})
endfunction()

function(_quenzit_add_unit_test_main target)
  get_target_property(_links ${target} LINK_LIBRARIES)
  if(NOT quenzit_qt_test_main IN_LIST _links)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
endfunction()

# A GoogleTest program registered with CTest (quenzit_discover_tests).
function(quenzit_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quenzit_test_files(ARG_SOURCES ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  quenzit_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  quenzit_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
