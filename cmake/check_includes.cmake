# Checks the #include lines of one folder's files against the folders that
# folder may use: run with cmake -P as a step of building its library, so
# that an include climbing a layer fails the build.
#
#   -DFOLDER=<folder>        the folder under src/ whose files are checked
#   -DALLOWED=<a|b|...>      the other folders its files may include
#   -DPLATFORM=ON|OFF        whether its files may include curses or SDL
#   -DFILES=<f1|f2|...>      the files to check
#   -DSTAMP=<file>           written when every include is allowed
#
# Quoted includes are named from src/ ("match/match.hpp"); a name without a
# folder is one of the folder's own files. Only the front ends reach the
# terminal library and SDL.
cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ";" files "${FILES}")
if(allowed)
  list(JOIN allowed ", " allowed_text)
else()
  set(allowed_text "nothing else")
endif()
set(platform_headers "^(n?curses[^/]*\\.h|ncursesw?/.*|term\\.h|terminfo\\.h|SDL[^/]*\\.h|SDL2/.*)$")

set(failures "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      set(header "${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    if(header MATCHES "${platform_headers}" AND NOT PLATFORM)
      string(APPEND failures "\n  ${file}: ${line}\n    (the terminal library and SDL belong to the front ends)")
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*\"" AND header MATCHES "^([^/]+)/")
      set(used "${CMAKE_MATCH_1}")
      if(NOT used STREQUAL FOLDER AND NOT used IN_LIST allowed)
        string(APPEND failures "\n  ${file}: ${line}\n    (${FOLDER}/ may include only ${allowed_text})")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that leave the layers of src/${FOLDER}:${failures}")
endif()
file(WRITE "${STAMP}" "")
