# The layers of src/ and the check that keeps them: every folder names the
# folders below it that its files may include (see docs/design.md), and its
# library cannot be built while one of its files includes anything else.

# Folders whose files may include the terminal library or SDL.
set(MK_PLATFORM_FOLDERS terminal sound window web)

# The C++ files of one folder of src/, headers included.
function(mk_folder_files out folder)
  file(GLOB files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.hpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# mk_check_layer(<target> <folder> [USES <folder>...] [FILES <file>...])
# Makes <target> wait for a check of the includes of src/<folder> (or of
# FILES) against the folders in USES; the target is not built while the
# check fails. Works on targets made in other directories too.
function(mk_check_layer target folder)
  cmake_parse_arguments(ARG "" "" "USES;FILES" ${ARGN})
  if(NOT ARG_FILES)
    mk_folder_files(ARG_FILES ${folder})
  endif()
  set(platform OFF)
  if(folder IN_LIST MK_PLATFORM_FOLDERS)
    set(platform ON)
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers/${folder}.checked)
  string(REPLACE ";" "|" uses "${ARG_USES}")
  string(REPLACE ";" "|" files "${ARG_FILES}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${uses} -DPLATFORM=${platform}
            -DFILES=${files} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  add_custom_target(mk_layer_${folder} DEPENDS ${stamp})
  add_dependencies(${target} mk_layer_${folder})
endfunction()

# The warnings every target of the project is built with.
function(mk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
