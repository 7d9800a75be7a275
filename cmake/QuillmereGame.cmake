# quillmere_game(<target> <variant>): the game's executable on this build's
# window backend (QUILLMERE_BACKEND, whose library gives the executable its
# entry: a Windows GUI program on Win32; on the web the program that the page
# runs, quillmere.js and its quillmere.wasm, the page itself being
# packaging/web/'s), with one variant of platform/window/variant.h: game (the
# game itself), frame_report (the benchmarks': times and frame rate on
# standard error) or frame_check (the desktop tests': frames written when
# asked, a window that can be refused).
function(quillmere_game target variant)
  if(QUILLMERE_BACKEND STREQUAL "none")
    message(FATAL_ERROR "quillmere_game(${target}): this build has no window backend (QUILLMERE_BACKEND=none)")
  endif()
  add_executable(${target} ${PROJECT_SOURCE_DIR}/platform/window/variant_${variant}.cpp)
  target_link_libraries(${target} PRIVATE qm_game qm_platform_${QUILLMERE_BACKEND})
endfunction()
