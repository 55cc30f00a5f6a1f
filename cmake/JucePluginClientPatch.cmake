# The VST3 module is built from a patched copy of JUCE's plug-in client
# module, made in the build tree at configure time from Debian's
# juce-modules-source. The one change (cmake/patches/, where each patch says
# why): JUCE 7.0.5's EventHandler::unregisterHandlerForFrame erases a single
# entry of the host's run loop instead of every entry, so that closing one
# editor in a host that hands all views the same run loop leaves the other
# editors served. Nothing else of JUCE changes, and nothing is kept by hand.
#
# A configure fails, saying so, when a patch no longer applies exactly to the
# installed JUCE (a newer Debian package, say): check whether that JUCE
# still needs the change, then refresh or drop the patch.
#
#   torvel_use_patched_plugin_client(<plugin target> <format>)
#
# Call it after juce_add_plugin; <format> is the plug-in format whose wrapper
# compiles from the copy (VST3).

set(TORVEL_JUCE_PATCHES "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-run-loop-erase-one.patch")

function(torvel_use_patched_plugin_client plugin_target format)
    set(module juce_audio_plugin_client)
    set(original "${JUCE_MODULES_DIR}/${module}")
    set(staging "${PROJECT_BINARY_DIR}/juce-patched-staging")
    set(patched "${PROJECT_BINARY_DIR}/juce-patched")

    find_program(TORVEL_PATCH_PROGRAM patch)
    if(NOT TORVEL_PATCH_PROGRAM)
        message(FATAL_ERROR "The program 'patch' is missing; scripts/install-deps.sh installs it.")
    endif()

    # Patch a fresh copy; a patch that does not apply with its exact context
    # (no fuzz) leaves the configure here.
    file(REMOVE_RECURSE "${staging}")
    file(COPY "${original}" DESTINATION "${staging}")
    foreach(patch_file IN LISTS TORVEL_JUCE_PATCHES)
        execute_process(
            COMMAND "${TORVEL_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                    -p1 -d "${staging}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR
                "${patch_file} does not apply to the JUCE modules in ${JUCE_MODULES_DIR} "
                "(JUCE ${JUCE_VERSION}): the file it changes is no longer the one it was written for. "
                "Check whether this JUCE still needs the change, then refresh or drop the patch.\n"
                "patch said:\n${output}")
        endif()
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    endforeach()

    # Into the copy the build compiles, only where the content changed: a
    # configure alone rebuilds nothing.
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${staging}/${module}" "${staging}/${module}/*")
    foreach(file IN LISTS files)
        get_filename_component(folder "${patched}/${module}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${staging}/${module}/${file}" "${patched}/${module}/${file}" ONLY_IF_DIFFERENT)
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${file}")
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    # The wrapper's sources from the copy, and the copy found first for the
    # module's own headers, so that no file of the module comes from both.
    set(wrapper juce_audio_plugin_client_${format})
    get_target_property(sources ${wrapper} INTERFACE_SOURCES)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" original_pattern "${original}")
    list(TRANSFORM sources REPLACE "^${original_pattern}/" "${patched}/${module}/")
    set_property(TARGET ${wrapper} PROPERTY INTERFACE_SOURCES ${sources})
    target_include_directories(${plugin_target}_${format} BEFORE PRIVATE "${patched}")
endfunction()
