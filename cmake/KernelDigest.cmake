# The expected SHA-256 of the kernel executable is a build setting compiled into the helper service
# and the app. Left empty, it is the digest of the stand-in kernel this build makes, so the pair
# works out of the box; a release sets it to the digest of the kernel it ships.
set(QUENZIT_KERNEL_DIGEST "" CACHE STRING "Expected SHA-256 (64 lower-case hex) of quenzitCore")

set(QUENZIT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(_digest_header ${QUENZIT_GENERATED_DIR}/quenzit/kernel_digest.h)

if(QUENZIT_KERNEL_DIGEST)
  string(TOLOWER "${QUENZIT_KERNEL_DIGEST}" _digest)
  if(NOT _digest MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "QUENZIT_KERNEL_DIGEST must be 64 hexadecimal characters")
  endif()
  string(LENGTH "${_digest}" _len)
  if(NOT _len EQUAL 64)
    message(FATAL_ERROR "QUENZIT_KERNEL_DIGEST must be 64 hexadecimal characters")
  endif()
  file(CONFIGURE OUTPUT ${_digest_header} CONTENT
    "#pragma once\n#define QUENZIT_KERNEL_DIGEST \"${_digest}\"\n")
  add_custom_target(quenzit_kernel_digest)
elseif(TARGET quenzitCore)
  # Runs on every build; the header is a by-product rewritten only on change, so nothing that
  # includes it recompiles unless the kernel really changed.
  add_custom_target(quenzit_kernel_digest
    COMMAND ${CMAKE_COMMAND} -DINPUT=$<TARGET_FILE:quenzitCore> -DOUTPUT=${_digest_header}
            -P ${CMAKE_CURRENT_LIST_DIR}/WriteDigest.cmake
    BYPRODUCTS ${_digest_header}
    COMMENT "Digest of the stand-in kernel")
  add_dependencies(quenzit_kernel_digest quenzitCore)
else()
  message(FATAL_ERROR "Set QUENZIT_KERNEL_DIGEST: this build makes no kernel to take it from")
endif()

add_library(quenzit_build_settings INTERFACE)
target_include_directories(quenzit_build_settings INTERFACE ${QUENZIT_GENERATED_DIR})
add_dependencies(quenzit_build_settings quenzit_kernel_digest)
