# The game's own texts are Shift-JIS at run time; the sources stay UTF-8.
#
# quillmere_shift_jis(TARGET): makes the target's C++ sources give their
# strings as code page 932 bytes. g++ does that itself
# (-fexec-charset=CP932); clang (the fuzz build, emscripten) has no such
# option, so the target is compiled from copies of its sources in which every
# non-ASCII character is written as the \x escapes of its CP932 bytes
# (sjis_literals.py, which needs python3). Call it once every source of the
# target has been added.
get_filename_component(QUILLMERE_SJIS_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(QUILLMERE_SJIS_CONVERTER ${CMAKE_CURRENT_LIST_DIR}/sjis_literals.py)
set(QUILLMERE_SJIS_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)

function(quillmere_shift_jis target)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE ${QUILLMERE_SJIS_FLAGS})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(converted_sources "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceDir})
    file(RELATIVE_PATH relative ${QUILLMERE_SJIS_ROOT} ${path})
    # Only the repository's own C++ files; generated ones stay as they are.
    if(NOT path MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\." OR path MATCHES "^${CMAKE_BINARY_DIR}/")
      list(APPEND converted_sources ${source})
      continue()
    endif()
    set(converted ${CMAKE_BINARY_DIR}/sjis/${relative})
    get_filename_component(convertedDir ${converted} DIRECTORY)
    add_custom_command(OUTPUT ${converted}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${convertedDir}
      COMMAND python3 ${QUILLMERE_SJIS_CONVERTER} ${path} ${converted}
      DEPENDS ${path} ${QUILLMERE_SJIS_CONVERTER} VERBATIM)
    # A source's own compile options go with its converted copy.
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${converted} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
    list(APPEND converted_sources ${converted})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${converted_sources})
endfunction()
