# Runs `tovarin-chart check` over every chart file of the content's song folders (the five difficulty
# files of each song folder under Charts/) and writes STAMP when all pass.
file(GLOB_RECURSE _charts "${CONTENT}/Charts/*.json")
list(FILTER _charts INCLUDE REGEX "/(Easy|Normal|Ultra|Extreme|NEO|Effect|Text)\\.json$")
list(SORT _charts)
execute_process(COMMAND ${TOOL} check ${_charts} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The generated charts failed the chart check")
endif()
file(WRITE ${STAMP} "checked\n")
