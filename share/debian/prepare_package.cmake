# Run by cpack on the staged files before the package is made: compresses
# the manual pages and adds the changelog, as Debian policy asks. Stops
# first when the tools that find the package's dependencies are missing:
# cpack would then quietly write a package with no Depends line.
foreach(tool dpkg-shlibdeps file)
  find_program(MK_TOOL_${tool} ${tool} PATHS ENV PATH NO_DEFAULT_PATH)
  if(NOT MK_TOOL_${tool})
    message(FATAL_ERROR "cpack -G DEB needs ${tool} to find the package's dependencies: install dpkg-dev and file")
  endif()
endforeach()
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.6")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE copyrights "${CPACK_TEMPORARY_DIRECTORY}/copyright")
list(FILTER copyrights INCLUDE REGEX "/doc/molvelderskampioentje/copyright$")
foreach(copyright ${copyrights})
  get_filename_component(doc "${copyright}" DIRECTORY)
  execute_process(COMMAND gzip -9nc "${CMAKE_CURRENT_LIST_DIR}/changelog"
                  OUTPUT_FILE "${doc}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
