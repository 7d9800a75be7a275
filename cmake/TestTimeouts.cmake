# Every test gets a timeout near its own length, so that a test that hangs
# (a child process whose pipe is never closed, a window that never shows)
# fails within a minute instead of running into ctest's default of 25
# minutes. Each folder that adds tests calls quillmere_test_timeouts() once,
# before its tests: when the folder is done, each of its tests that has no
# TIMEOUT of its own gets QUILLMERE_TEST_TIMEOUT. A test that takes longer
# than a quarter of a minute here sets its own TIMEOUT, about four times its
# length. GoogleTest's cases, listed only when ctest runs, get theirs from
# their gtest_discover_tests (PROPERTIES TIMEOUT ${QUILLMERE_TEST_TIMEOUT}).
# tests/make/timeouts.cmake checks that every test of the build has one.
set(QUILLMERE_TEST_TIMEOUT 60)

function(quillmere_default_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${QUILLMERE_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()

macro(quillmere_test_timeouts)
  cmake_language(DEFER CALL quillmere_default_test_timeouts)
endmacro()
