# Runs the balance tool with --plot and checks the chart: an SVG document with
# one curve and one legend entry per strategy, with its median against the
# best. Variables: TOOL, DATA, CHART.
file(REMOVE ${CHART})
execute_process(COMMAND ${TOOL} --data ${DATA} --runs 4 --strategy all --plot ${CHART}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\n${errors}")
endif()
file(READ ${CHART} chart)
if(NOT chart MATCHES "^<svg xmlns=\"http://www.w3.org/2000/svg\"" OR NOT chart MATCHES "</svg>\n$")
  message(FATAL_ERROR "not an SVG document:\n${chart}")
endif()
string(REGEX MATCHALL "<polyline " curves "${chart}")
list(LENGTH curves count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "${count} curves, expected 7")
endif()
foreach(name none ex stage greedy spell killer attentive)
  if(NOT chart MATCHES ">${name} \\(4/4\\) x[0-9]+\\.[0-9][0-9]</text>")
    message(FATAL_ERROR "no legend entry for ${name} with 4 of 4 runs finished")
  endif()
endforeach()
