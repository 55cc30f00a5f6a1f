# Fails unless the built module exports exactly the VST3 entry points: a host
# loads many plug-ins into one process, and any other exported symbol (ours,
# JUCE's or a standard-library template instance) could bind to another
# module's symbol of the same name.
#
#   cmake -DNM=<nm> -DMODULE=<Torvel.so> -P CheckModuleExports.cmake

set(expected GetPluginFactory ModuleEntry ModuleExit)

execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported "")
foreach(line IN LISTS lines)
    # "<address> <type> <name>"; the name is the last field.
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND exported ${name})
endforeach()
list(SORT exported)

if(NOT exported STREQUAL expected)
    list(JOIN exported "\n  " shown)
    message(FATAL_ERROR "${MODULE} exports\n  ${shown}\nbut only ${expected} may leave it")
endif()
message(STATUS "exports only ${expected}")
