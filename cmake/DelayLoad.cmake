# DLLs that are not among the system's known DLLs are loaded on first use ("delay-loaded"): the
# system resolves an import table before any code of the program runs, searching the program's
# own folder first, and the wizard is started from a folder that every download shares. Loaded on
# first use, they come after the program has restricted the DLL search to the system folder
# (platform/win32/DllSearch.h).
#
# tarnwick_delay_load_library(NAME DLL) makes the target delayload::NAME: an import library of the
# same functions as the toolchain's libNAME.a, whose calls load DLL on the first one. The
# toolchain ships no definition files, so the functions are read from its import library.

function(tarnwick_delay_load_library name dll)
    find_library(import_library NAMES lib${name}.a NO_CACHE REQUIRED)
    set(out_dir ${CMAKE_BINARY_DIR}/delay-load)
    set(definitions ${out_dir}/${name}.def)
    set(library ${out_dir}/lib${name}-delay.a)
    file(MAKE_DIRECTORY ${out_dir})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${import_library})

    # Each function of the import library has a jump stub, a code symbol named after it; data
    # imports have none and cannot be loaded late anyway. 32-bit names carry C's leading
    # underscore and the argument size ("_WinHttpOpen@20"); the DLL exports them without either.
    execute_process(COMMAND ${CMAKE_NM} --defined-only ${import_library}
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CMAKE_NM} could not read ${import_library}")
    endif()
    string(REGEX MATCHALL "[^\n]* T [^\n]+" stubs "${symbols}")
    set(exports "")
    foreach(stub IN LISTS stubs)
        string(REGEX REPLACE ".* T " "" symbol "${stub}")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(REGEX REPLACE "^_" "" symbol "${symbol}")
        endif()
        list(APPEND exports "${symbol}")
    endforeach()
    if(NOT exports)
        message(FATAL_ERROR "no functions found in ${import_library}")
    endif()
    list(REMOVE_DUPLICATES exports)
    list(SORT exports)
    list(JOIN exports "\n    " export_lines)
    file(CONFIGURE OUTPUT ${definitions}
         CONTENT "LIBRARY ${dll}\nEXPORTS\n    ${export_lines}\n" @ONLY)

    set(kill_at "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(kill_at --kill-at)
    endif()
    execute_process(COMMAND ${CMAKE_DLLTOOL} ${kill_at} --input-def ${definitions}
                            --dllname ${dll} --output-delaylib ${library}.new
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CMAKE_DLLTOOL} could not make ${library}")
    endif()
    # Only a changed library relinks the programs.
    file(COPY_FILE ${library}.new ${library} ONLY_IF_DIFFERENT)
    file(REMOVE ${library}.new)

    add_library(delayload::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(delayload::${name} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()
