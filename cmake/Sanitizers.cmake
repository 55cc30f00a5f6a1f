# Sanitizer builds. TORVEL_SANITIZER instruments every target of the build,
# JUCE's modules compiled into `Torvel` included, with one of:
#
#   address   AddressSanitizer and UndefinedBehaviorSanitizer
#   thread    ThreadSanitizer
#   realtime  RealtimeSanitizer: functions marked TORVEL_NONBLOCKING (see
#             dsp/Nonblocking.h) abort on allocation, locks and system calls
#   fuzzer    libFuzzer coverage with AddressSanitizer and
#             UndefinedBehaviorSanitizer, for the harnesses in tests/fuzz
#
# Every report stops the program. realtime and fuzzer need clang 20 or later;
# scripts/test.sh builds all four with clang-22.

set(TORVEL_SANITIZER "" CACHE STRING
    "Instrument the build: address (with undefined behaviour), thread, realtime or fuzzer; empty for none")
set_property(CACHE TORVEL_SANITIZER PROPERTY STRINGS "" address thread realtime fuzzer)

set(torvel_sanitizers "" address thread realtime fuzzer)
if(NOT TORVEL_SANITIZER IN_LIST torvel_sanitizers)
    message(FATAL_ERROR "TORVEL_SANITIZER must be empty, address, thread, realtime or fuzzer, not '${TORVEL_SANITIZER}'")
endif()

if(TORVEL_SANITIZER STREQUAL "")
    return()
endif()

if(TORVEL_SANITIZER MATCHES "^(realtime|fuzzer)$"
   AND NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 20))
    message(FATAL_ERROR "TORVEL_SANITIZER=${TORVEL_SANITIZER} needs clang 20 or later (e.g. -DCMAKE_CXX_COMPILER=clang++-22)")
endif()

if(TORVEL_SANITIZER STREQUAL "address")
    set(torvel_sanitize_compile -fsanitize=address,undefined -fno-sanitize-recover=all)
    set(torvel_sanitize_link -fsanitize=address,undefined)
elseif(TORVEL_SANITIZER STREQUAL "thread")
    set(torvel_sanitize_compile -fsanitize=thread)
    set(torvel_sanitize_link -fsanitize=thread)
elseif(TORVEL_SANITIZER STREQUAL "realtime")
    set(torvel_sanitize_compile -fsanitize=realtime)
    set(torvel_sanitize_link -fsanitize=realtime)
else()
    # Coverage for the fuzzer everywhere; only the harnesses link its main.
    set(torvel_sanitize_compile -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
    set(torvel_sanitize_link -fsanitize=address,undefined)
endif()

# Frames and line numbers for the reports. The optimisation level comes last
# so that it wins over the build type's.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(torvel_sanitize_debug -gline-tables-only)
else()
    set(torvel_sanitize_debug -g1)
endif()

add_compile_options(${torvel_sanitize_compile} -fno-omit-frame-pointer ${torvel_sanitize_debug} -O1)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # JUCE's headers are not included as system headers; these two come from
    # them alone, on every file that includes them.
    add_compile_options(-Wno-deprecated-literal-operator -Wno-delayed-template-parsing-in-cxx20)
endif()
add_link_options(${torvel_sanitize_link})

# Reports are symbolised with llvm-symbolizer when there is one, else with
# binutils' addr2line.
find_program(TORVEL_SYMBOLIZER NAMES llvm-symbolizer-22 llvm-symbolizer addr2line)
