# Puts the web page together in OUT: the page's files from SOURCES, the
# program from PROGRAM, the balance tool's program from BALANCE, the icon's
# pictures from ICONS, the game's licence (GAME_LICENCE) and the font's, the
# project's VERSION written into the page;
# then the service worker with the list of every file and a version made
# from their contents, so that a changed page replaces the cached one.
#   cmake -DSOURCES=... -DPROGRAM=... -DICONS=... -DLICENCE=... -DGAME_LICENCE=... -DVERSION=... -DBALANCE=...
#         -DOUT=... -P assemble.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${SOURCES}/index.html ${SOURCES}/page.js ${SOURCES}/course-tools.js ${SOURCES}/quillmere.webmanifest
     DESTINATION ${OUT})
file(COPY ${PROGRAM}/quillmere.js ${PROGRAM}/quillmere.wasm ${PROGRAM}/quillmere.data DESTINATION ${OUT})
file(COPY_FILE ${ICONS}/32x32/quillmere.png ${OUT}/icon-32.png)
file(COPY_FILE ${ICONS}/256x256/quillmere.png ${OUT}/icon-256.png)
file(COPY_FILE ${LICENCE} ${OUT}/font-licence.txt)
file(COPY_FILE ${GAME_LICENCE} ${OUT}/licence.txt)
file(READ ${OUT}/index.html page)
string(REPLACE "@QUILLMERE_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT}/index.html "${page}")

# The balance tool's files (balance-*) are in the version, but not in the
# list that the service worker fetches at once: they are fetched when first
# asked for and kept from then on, so the first visit loads none of them.
file(COPY ${SOURCES}/balance-worker.js ${BALANCE}/balance-program.js ${BALANCE}/balance-program.wasm
     DESTINATION ${OUT})

file(GLOB files RELATIVE ${OUT} ${OUT}/*)
list(SORT files)
set(list "")
set(hashes "")
foreach(name ${files})
  file(SHA256 ${OUT}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  if(NOT name MATCHES "^balance-")
    string(APPEND list "  './${name}',\n")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
set(QUILLMERE_PAGE_VERSION ${version})
set(QUILLMERE_PAGE_FILES "  './',\n${list}")
configure_file(${SOURCES}/sw.js ${OUT}/sw.js @ONLY)
