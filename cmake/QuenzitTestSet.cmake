# Which tests a build folder builds and registers:
#
#   all          every test (the default; `./dev test`, `./dev sanitize`)
#   unit         GoogleTest programs that need no window and start none of our programs
#                (`./dev sanitize --unit`, which CI runs after `./dev test`)
#   integration  everything else: Qt Quick and other window tests, tests that start the
#                stand-ins, the helper service or the runner, and the checks of built files
#                (no command of ./dev builds it alone)
#
# A test program is sorted by what its target says, so a new test needs no entry anywhere: one
# that links a window library (or the app) is a window test, one that depends on another of our
# programs (add_dependencies, or the path of one through $<TARGET_FILE:...>) starts it. A program
# that compiles sources of the app's view folders in tests view code, which the sanitizer build
# (no window libraries) does not build.
set(QUENZIT_TEST_SET all CACHE STRING "Tests to build: all, unit or integration")
set_property(CACHE QUENZIT_TEST_SET PROPERTY STRINGS all unit integration)
if(NOT QUENZIT_TEST_SET MATCHES "^(all|unit|integration)$")
  message(FATAL_ERROR "QUENZIT_TEST_SET must be all, unit or integration, not ${QUENZIT_TEST_SET}")
endif()

# Registers a test that is no GoogleTest program (a Qt Quick test, a script, a check of built
# files): never a unit test, so the unit set, which builds no program such a test runs, keeps it
# disabled. Takes the arguments of add_test(NAME <name> ...); set_tests_properties still applies.
function(quenzit_add_test)
  add_test(${ARGV})
  if(QUENZIT_TEST_SET STREQUAL "unit")
    set_tests_properties(${ARGV1} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

set(_quenzit_window_libraries app Qt6::Gui Qt6::Quick Qt6::QuickTest Qt6::QuickControls2
  Qt6::Widgets Qt6::Svg)

# Every target defined in <dir> and the folders below it.
function(_quenzit_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _quenzit_targets_below(${_sub} _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Everything <targets> link, directly or through our libraries: our targets and the names of
# imported ones (Qt6::Gui) and plain libraries, the given targets included. Imported targets are
# not followed.
function(_quenzit_link_closure out)
  set(_seen)
  set(_queue ${ARGN})
  while(_queue)
    list(POP_FRONT _queue _item)
    if(_item IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_item})
    if(NOT TARGET ${_item})
      continue()
    endif()
    get_target_property(_imported ${_item} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_type ${_item} TYPE)
    set(_links)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_item} LINK_LIBRARIES)
    endif()
    get_target_property(_interface ${_item} INTERFACE_LINK_LIBRARIES)
    foreach(_link IN LISTS _links _interface)
      # $<LINK_ONLY:x> and the like name a target inside.
      if(_link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(_link ${CMAKE_MATCH_1})
      endif()
      if(_link AND NOT _link MATCHES "NOTFOUND$")
        list(APPEND _queue ${_link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Whether <target> links a window library, directly or through one of our libraries.
function(_quenzit_links_window target out)
  _quenzit_link_closure(_linked ${target})
  foreach(_library IN LISTS _quenzit_window_libraries)
    if(_library IN_LIST _linked)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Whether <target> is a GoogleTest program registered with CTest, case by case
# (gtest_discover_tests) or whole (quenzit_discover_tests).
function(_quenzit_is_gtest target out)
  get_target_property(_discovered ${target} CTEST_DISCOVERED_TEST_COUNTER)
  get_target_property(_program ${target} QUENZIT_GTEST_PROGRAM)
  if(_discovered OR _program)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Whether <target> is a unit test: a registered GoogleTest program that needs no window and starts
# none of our programs.
function(_quenzit_is_unit_test target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(_type ${target} TYPE)
  _quenzit_is_gtest(${target} _discovered)
  if(NOT _type STREQUAL "EXECUTABLE" OR NOT _discovered)
    return()
  endif()
  get_target_property(_depends ${target} MANUALLY_ADDED_DEPENDENCIES)
  get_target_property(_definitions ${target} COMPILE_DEFINITIONS)
  if(_depends OR _definitions MATCHES "TARGET_FILE")
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  if(_sources MATCHES "/app/(main|application|widgets|pages|views|features)/")
    return()
  endif()
  _quenzit_links_window(${target} _window)
  if(NOT _window)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Drops the CTest registration of the tests of <target> from its folder.
function(_quenzit_unregister_tests target)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  get_property(_includes DIRECTORY ${_source_dir} PROPERTY TEST_INCLUDE_FILES)
  list(FILTER _includes EXCLUDE REGEX "/${target}(\\[[0-9]+\\]|_program)_include\\.cmake$")
  set_property(DIRECTORY ${_source_dir} PROPERTY TEST_INCLUDE_FILES ${_includes})
endfunction()

# Applies QUENZIT_TEST_SET once every folder is read. Programs left out are not built by default
# and their tests are not registered; the libraries and programs the kept tests need are still
# built for them (a target left out of "all" is built when something in it depends on it).
function(quenzit_apply_test_set)
  _quenzit_targets_below(${PROJECT_SOURCE_DIR} _targets)
  if(NOT QUENZIT_GTEST_PER_CASE)
    # A program registered with gtest_discover_tests itself still runs case by case.
    set(_per_case)
    foreach(_target IN LISTS _targets)
      get_target_property(_discovered ${_target} CTEST_DISCOVERED_TEST_COUNTER)
      if(_discovered)
        list(APPEND _per_case ${_target})
      endif()
    endforeach()
    if(_per_case)
      message(STATUS "Registered case by case (use quenzit_discover_tests): ${_per_case}")
    endif()
  endif()
  if(QUENZIT_TEST_SET STREQUAL "all")
    return()
  endif()
  set(_kept 0)
  set(_dropped 0)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "UTILITY" OR _type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    _quenzit_is_unit_test(${_target} _unit)
    _quenzit_is_gtest(${_target} _discovered)
    if(QUENZIT_TEST_SET STREQUAL "unit")
      # Only the unit tests and what they link.
      if(NOT _unit)
        set_target_properties(${_target} PROPERTIES EXCLUDE_FROM_ALL ON)
        if(_discovered)
          _quenzit_unregister_tests(${_target})
          math(EXPR _dropped "${_dropped} + 1")
        endif()
      else()
        math(EXPR _kept "${_kept} + 1")
      endif()
    else()
      if(_unit)
        set_target_properties(${_target} PROPERTIES EXCLUDE_FROM_ALL ON)
        _quenzit_unregister_tests(${_target})
        math(EXPR _dropped "${_dropped} + 1")
      elseif(_discovered)
        math(EXPR _kept "${_kept} + 1")
      elseif(_type STREQUAL "STATIC_LIBRARY")
        # Test helpers are built for the programs that link them.
        get_target_property(_source_dir ${_target} SOURCE_DIR)
        if(_source_dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
          set_target_properties(${_target} PROPERTIES EXCLUDE_FROM_ALL ON)
        endif()
      endif()
    endif()
  endforeach()
  message(STATUS "Test set ${QUENZIT_TEST_SET}: ${_kept} GoogleTest programs kept, ${_dropped} left out")
endfunction()

# The sanitizer build instruments what the unit tests run: the unit test programs and every library
# of ours they link, `quenzit_core` among them, at -O0 with assertions and line tables. The rest
# (the views, the stand-ins, the helper service, the window and process tests) is compiled as in
# the test build and only carries the sanitizers' runtime, so the window and process tests run on
# the instrumented core too, and the core is compiled once for every test. Only the unit tests run
# with the leak check: the window toolkit keeps memory to the end of a process by design.
function(quenzit_apply_sanitizers)
  if(NOT QUENZIT_SANITIZE OR WIN32)
    return()
  endif()
  _quenzit_targets_below(${PROJECT_SOURCE_DIR} _targets)
  set(_unit_tests)
  foreach(_target IN LISTS _targets)
    _quenzit_is_unit_test(${_target} _unit)
    if(_unit)
      list(APPEND _unit_tests ${_target})
    endif()
  endforeach()
  _quenzit_link_closure(_linked ${_unit_tests})
  set(_instrumented)
  foreach(_item IN LISTS _linked)
    if(TARGET ${_item})
      get_target_property(_imported ${_item} IMPORTED)
      if(NOT _imported)
        list(APPEND _instrumented ${_item})
      endif()
    endif()
  endforeach()
  foreach(_target IN LISTS _instrumented)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    # Third-party sources (QuickJS) get AddressSanitizer, so every access to the heap the wrapper
    # hands them is checked, but not UndefinedBehaviorSanitizer: QuickJS relies on forms it reports
    # and that do no harm (memcpy with a null pointer and no bytes), and they are not ours to change.
    get_target_property(_third_party ${_target} QUENZIT_THIRD_PARTY)
    if(_third_party)
      target_compile_options(${_target} PRIVATE -O0 -g1 -fsanitize=address -fno-omit-frame-pointer)
      continue()
    endif()
    # After the build type's -O1 -DNDEBUG and Qt's QT_NO_DEBUG, so these win. Four checks of
    # the undefined-behaviour set are left out: they doubled the compile time of the holder and
    # container templates for little (AddressSanitizer already stops on a null access, and
    # misalignment, wrapped pointers and dynamic types are not where this code goes wrong).
    target_compile_options(${_target} PRIVATE -O0 -g1 -UNDEBUG -UQT_NO_DEBUG
      -fsanitize=address,undefined -fno-sanitize=null,alignment,vptr,pointer-overflow
      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # `./dev sanitize` runs the tests with the leak check off; the unit test programs turn it on.
    if(_target IN_LIST _unit_tests)
      set_property(TARGET ${_target} PROPERTY QUENZIT_TEST_ENVIRONMENT_MODIFICATION
        "ASAN_OPTIONS=string_append::detect_leaks=1")
    endif()
  endforeach()
  list(LENGTH _instrumented _count)
  message(STATUS "Sanitizers: ${_count} targets instrumented")
endfunction()
