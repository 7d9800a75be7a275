# Puts the web page together in OUT: the page's files from SOURCES, the
# program from PROGRAM, the icon's pictures from ICONS, the font's licence and
# workbox-window (the page's side of the service worker) gathered in STAGE,
# then finished by finish.js (files named by their contents, the service
# worker made by Workbox).
#   cmake -DSOURCES=... -DPROGRAM=... -DICONS=... -DLICENCE=... -DSTAGE=... -DOUT=... -DNODE=... -P assemble.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${SOURCES}/index.html ${SOURCES}/page.js ${SOURCES}/update.js ${SOURCES}/quillmere.webmanifest
     DESTINATION ${STAGE})
file(COPY ${PROGRAM}/quillmere.js ${PROGRAM}/quillmere.wasm ${PROGRAM}/quillmere.data DESTINATION ${STAGE})
file(COPY_FILE ${ICONS}/32x32/quillmere.png ${STAGE}/icon-32.png)
file(COPY_FILE ${ICONS}/256x256/quillmere.png ${STAGE}/icon-256.png)
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  file(COPY_FILE ${ICONS}/web/${icon} ${STAGE}/${icon})
endforeach()
file(COPY_FILE ${LICENCE} ${STAGE}/font-licence.txt)

# workbox-window as its package builds it, less the line that names its
# source map (not shipped).
set(workbox_window ${SOURCES}/node_modules/workbox-window/build/workbox-window.prod.umd.js)
if(NOT EXISTS ${workbox_window})
  message(FATAL_ERROR "No ${workbox_window}: run tools/install-deps.sh web (npm ci in ${SOURCES})")
endif()
file(READ ${workbox_window} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${STAGE}/workbox-window.js "${text}")

execute_process(COMMAND ${NODE} ${SOURCES}/finish.js ${STAGE} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "finish.js could not finish the web page")
endif()
