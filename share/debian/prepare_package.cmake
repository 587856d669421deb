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
# A package of the statically linked game (MK_STATIC_PROGRAM, the upstream
# build's default) carries ncurses' libtinfo inside the program, which
# lintian reports as an embedded library and (newer lintian) as a
# statically linked program; the overrides say both are chosen.
# The Debian source package (debian/rules) links the system's libraries
# and has none.
file(GLOB_RECURSE games "${CPACK_TEMPORARY_DIRECTORY}/*/games/molvelderskampioentje")
foreach(game ${games})
  execute_process(COMMAND file -b "${game}" OUTPUT_VARIABLE kind COMMAND_ERROR_IS_FATAL ANY)
  if(kind MATCHES "static-pie linked|statically linked")
    string(REGEX REPLACE "/games/molvelderskampioentje$" "" usr "${game}")
    file(WRITE "${usr}/share/lintian/overrides/molvelderskampioentje"
         "# The game is linked statically, libtinfo with it, for a start without a\n"
         "# dynamic loader; its window and sound run in a program on shared libraries.\n"
         "molvelderskampioentje: embedded-library ncurses [usr/games/molvelderskampioentje]\n"
         "molvelderskampioentje: statically-linked-binary [usr/games/molvelderskampioentje]\n")
  endif()
endforeach()
