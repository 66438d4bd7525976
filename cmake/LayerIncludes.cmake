# Each library sees only its own folder and, through the libraries it links, the folders below
# it: a target's include root is a folder of the build tree holding one link, named after the
# layer, to that layer's sources. An include from a layer the target does not link cannot be
# found, so it does not compile.
function(tolvane_layer_includes target layer)
    set(root "${CMAKE_BINARY_DIR}/include/${layer}")
    if(NOT EXISTS "${root}/${layer}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${layer}" SYMBOLIC)
    endif()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
