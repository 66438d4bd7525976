# Script mode: fails when a C++ file of src/, tests/ or bench/ differs from clang-format's output.
file(GLOB_RECURSE files "${ROOT}/src/*.cpp" "${ROOT}/src/*.h" "${ROOT}/tests/*.cpp"
     "${ROOT}/tests/*.h" "${ROOT}/bench/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/fuzz/*.cpp")
if(files)
    execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                    WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Run `make format`: the files above are not formatted.")
    endif()
endif()
