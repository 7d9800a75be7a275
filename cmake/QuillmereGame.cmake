# quillmere_game(<target> <variant>): the game's executable on this build's
# window backend (a Windows GUI program on Windows), with one variant of
# platform/window/variant.h: game (the game itself), frame_report (the
# benchmarks': times and frame rate on standard error) or frame_check (the
# desktop tests': frames written when asked, a window that can be refused).
function(quillmere_game target variant)
  if(WIN32)
    add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/platform/win32/entry.cpp)
    target_link_options(${target} PRIVATE -municode -mwindows)
    set(backend qm_platform_win32)
  else()
    add_executable(${target} ${PROJECT_SOURCE_DIR}/app/main.cpp)
    set(backend qm_platform_sdl)
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/window/variant_${variant}.cpp)
  target_link_libraries(${target} PRIVATE qm_game ${backend})
endfunction()
