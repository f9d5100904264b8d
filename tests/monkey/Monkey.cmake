# One monkey run on a fresh data folder: it must pass, run every frame asked for and finish a
# day as many times as asked.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${MONKEY} ${ARGS} --data-dir ${DATA}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(out MATCHES "monkey: SKIP")
  message("SKIP: no window for the SDL input path")
  return()
endif()
string(REGEX MATCHALL "monkey: finisher \\([^)]*\\): day [0-9]+ complete" done "${out}")
list(LENGTH done finished)
string(REGEX MATCH "monkey: seed [0-9]+: ([0-9]+) frames" ran "${out}")
set(ran "${CMAKE_MATCH_1}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "monkey: result: passed" OR NOT ran EQUAL ${FRAMES} OR NOT finished EQUAL ${FINISHES})
  message(FATAL_ERROR "monkey: exit ${rc}, ${ran} of ${FRAMES} frames, ${finished} of ${FINISHES} days finished:\n${out}\n${err}")
endif()
string(REPLACE ";" "," flat "${out}")
string(REGEX MATCHALL "monkey: [^\n]*" summary "${flat}")
list(FILTER summary EXCLUDE REGEX "monkey: (log x|finisher: nothing)")
string(REPLACE ";" "\n" summary "${summary}")
message("${summary}")
