# Turns a text table of data/ (one entry per line, "#" starts a comment line) into a C++ source
# that defines `const std::span<const std::string_view> NAME` in namespace tolvane::data.
function(tolvane_embed_text_table input name output)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DNAME=${name} -DOUTPUT=${output}
                -P "${PROJECT_SOURCE_DIR}/cmake/WriteTextTable.cmake"
        DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/WriteTextTable.cmake"
        COMMENT "Embedding ${input}"
        VERBATIM)
endfunction()

# Turns a text file of data/ into a C++ source that defines `const std::string_view NAME` in
# namespace tolvane::data holding the file's bytes exactly: blank lines, comments and line ends
# included.
function(tolvane_embed_verbatim_text input name output)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DNAME=${name} -DOUTPUT=${output}
                -P "${PROJECT_SOURCE_DIR}/cmake/WriteVerbatimText.cmake"
        DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/WriteVerbatimText.cmake"
        COMMENT "Embedding ${input}"
        VERBATIM)
endfunction()
