# Puts the web page together in OUT: the page's files from SOURCES (FILES,
# and LATER_FILES kept when first asked for; comma-separated, each named
# by its path in SOURCES and put in one flat folder), the
# program from PROGRAM, the balance tool's program from BALANCE, the icon's
# pictures from ICONS, the game's licence (GAME_LICENCE) and the font's, the
# authors' guide (GUIDE, docs/courses.md, as courses.txt), the
# project's VERSION and the drawing area's size (AREA_HEADER,
# platform/platform.h) written into the page, gathered in STAGE, then finished
# by finish.js (files named by their contents, the service worker made by
# Workbox; the balance tool's files, balance-*, kept when first asked for,
# not at the first visit).
#   cmake -DSOURCES=... -DFILES=... -DLATER_FILES=... -DPROGRAM=... -DICONS=... -DLICENCE=... -DGAME_LICENCE=... -DGUIDE=... -DVERSION=... -DAREA_HEADER=... -DBALANCE=...
#         -DSTAGE=... -DOUT=... -DNODE=... -P assemble.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" later_files "${LATER_FILES}")
list(TRANSFORM files PREPEND ${SOURCES}/)
list(TRANSFORM later_files PREPEND ${SOURCES}/)
file(COPY ${files} DESTINATION ${STAGE})
file(COPY ${PROGRAM}/quillmere.js ${PROGRAM}/quillmere.wasm ${PROGRAM}/quillmere.data DESTINATION ${STAGE})
file(COPY_FILE ${ICONS}/32x32/quillmere.png ${STAGE}/icon-32.png)
file(COPY_FILE ${ICONS}/256x256/quillmere.png ${STAGE}/icon-256.png)
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  file(COPY_FILE ${ICONS}/web/${icon} ${STAGE}/${icon})
endforeach()
file(COPY_FILE ${LICENCE} ${STAGE}/font-licence.txt)
file(COPY_FILE ${GAME_LICENCE} ${STAGE}/licence.txt)
# The authors' guide, its UTF-8 marked so that a browser reads it as such
# whatever type the host gives a .txt.
string(ASCII 239 187 191 mark)
file(READ ${GUIDE} guide)
file(WRITE ${STAGE}/courses.txt "${mark}${guide}")
# The drawing area's size, from the game's own header (AREA_HEADER).
file(READ ${AREA_HEADER} header)
foreach(side Width Height)
  string(REGEX MATCH "constexpr int kScreen${side} = ([0-9]+);" found "${header}")
  if(NOT found)
    message(FATAL_ERROR "No kScreen${side} in ${AREA_HEADER}")
  endif()
  string(TOUPPER ${side} side)
  set(area_${side} ${CMAKE_MATCH_1})
endforeach()
file(READ ${STAGE}/index.html page)
string(REPLACE "@QUILLMERE_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@AREA_WIDTH@" "${area_WIDTH}" page "${page}")
string(REPLACE "@AREA_HEIGHT@" "${area_HEIGHT}" page "${page}")
file(WRITE ${STAGE}/index.html "${page}")
file(COPY ${later_files} ${BALANCE}/balance-program.js ${BALANCE}/balance-program.wasm DESTINATION ${STAGE})

# Every file of its own that the page names (a script's src, a link's href)
# is among those put together: a script left out of FILES stops the build
# here rather than the page in a browser.
string(REGEX MATCHALL "(src|href)=\"[^\"]*\"" named "${page}")
foreach(reference ${named})
  string(REGEX REPLACE "^(src|href)=\"([^\"]*)\"$" "\\2" name "${reference}")
  if(name MATCHES "^[A-Za-z0-9._-]+$" AND NOT EXISTS ${STAGE}/${name})
    message(FATAL_ERROR "index.html names ${name}, which is not among the page's files (FILES in packaging/web/CMakeLists.txt)")
  endif()
endforeach()

if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/node_modules/workbox-build)
  message(FATAL_ERROR "No workbox-build in ${CMAKE_CURRENT_LIST_DIR}/node_modules: run tools/install-deps.sh web (npm ci in ${CMAKE_CURRENT_LIST_DIR})")
endif()

execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/finish.js ${STAGE} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "finish.js could not finish the web page")
endif()
