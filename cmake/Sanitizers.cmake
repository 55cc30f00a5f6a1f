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
# scripts/test.sh builds all four with clang-22, with the plug-in off.
#
# With the plug-in on, Torvel.so is instrumented too and takes the
# sanitizer's runtime from the process that loads it. With clang, address,
# thread and fuzzer then link every program and the module against clang's
# shared runtime (below); realtime has no shared runtime, and configuring it
# with the module on stops with a message. A host that was not built with the
# sanitizer loads the module with the runtime preloaded, e.g. for address and
# fuzzer:
#
#   LD_PRELOAD=$(clang++-22 -print-file-name=libclang_rt.asan-x86_64.so) HOST
#
# (libclang_rt.tsan-x86_64.so for thread; gcc's libasan.so and libtsan.so).
# The host's own code is then not instrumented, and the README says which of
# the reports that follow are the host's and how to leave them out.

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

# RealtimeSanitizer's runtime comes only as a static library, which clang
# links into executables alone: Torvel.so would not link, and only after
# everything else has been compiled. Said now instead.
if(TORVEL_SANITIZER STREQUAL "realtime" AND TORVEL_BUILD_PLUGIN)
    message(FATAL_ERROR "TORVEL_SANITIZER=realtime cannot build the VST3 module: RealtimeSanitizer has no "
                        "shared runtime for Torvel.so to link. Add -DTORVEL_BUILD_PLUGIN=OFF to build the engine, "
                        "the shared code and their tests under it (as scripts/test.sh does).")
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

# clang links its sanitizer runtime statically, and only into executables:
# Torvel.so, linked with --no-undefined, would not link. With the module on,
# every link of the build takes clang's shared runtime instead, so that a
# test program and the module it loads share one runtime; the executables
# find it through their run path. The tests see TORVEL_SANITIZER_RUNTIME_DIR
# set: their default options must then be exported, and the fuzz harnesses,
# which load no module, keep the static runtime. fuzzer's runtime is
# AddressSanitizer's; realtime has no shared runtime and keeps the static
# one. gcc links the shared runtime by default.
if(TORVEL_BUILD_PLUGIN AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND TORVEL_SANITIZER MATCHES "^(address|thread|fuzzer)$")
    if(TORVEL_SANITIZER STREQUAL "thread")
        set(torvel_sanitizer_runtime tsan)
    else()
        set(torvel_sanitizer_runtime asan)
    endif()
    execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.${torvel_sanitizer_runtime}-${CMAKE_SYSTEM_PROCESSOR}.so
        OUTPUT_VARIABLE torvel_sanitizer_runtime_file
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${torvel_sanitizer_runtime_file}" OR NOT EXISTS "${torvel_sanitizer_runtime_file}")
        message(FATAL_ERROR "TORVEL_SANITIZER=${TORVEL_SANITIZER} with the plug-in on needs clang's shared "
                            "${torvel_sanitizer_runtime} runtime, which ${CMAKE_CXX_COMPILER} does not find; "
                            "-DTORVEL_BUILD_PLUGIN=OFF builds without the module")
    endif()
    get_filename_component(TORVEL_SANITIZER_RUNTIME_DIR "${torvel_sanitizer_runtime_file}" DIRECTORY)
    add_link_options(-shared-libsan
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:-rpath,${TORVEL_SANITIZER_RUNTIME_DIR}>")
endif()

# Reports are symbolised with llvm-symbolizer when there is one, else with
# binutils' addr2line.
find_program(TORVEL_SYMBOLIZER NAMES llvm-symbolizer-22 llvm-symbolizer addr2line)
