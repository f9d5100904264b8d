# The game from its first screen: consent, splash, menu, level selection, day 1 and back
# (-DSTEP=first); then a second start with the same saved data must skip the terms panel
# (-DSTEP=second, run after the first on the data it left).
if(STEP STREQUAL "first")
  file(REMOVE_RECURSE ${DATA})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --from-start --days 1 --data-dir ${DATA}
                  OUTPUT_VARIABLE first RESULT_VARIABLE rc1)
  if(NOT rc1 EQUAL 0 OR NOT first MATCHES "tap Yes" OR NOT first MATCHES "day 1 complete" OR NOT first MATCHES "day 2 is open")
    message(FATAL_ERROR "first start did not go through consent, day 1 and back to an open day 2:\n${first}")
  endif()
elseif(STEP STREQUAL "second")
  if(NOT EXISTS ${DATA})
    message(FATAL_ERROR "no saved data from a first start in ${DATA}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --from-start --days 1 --data-dir ${DATA}
                  OUTPUT_VARIABLE second RESULT_VARIABLE rc2)
  if(NOT rc2 EQUAL 0 OR second MATCHES "tap Yes" OR NOT second MATCHES "day 1 complete")
    message(FATAL_ERROR "second start should skip the terms panel and play the day:\n${second}")
  endif()
else()
  message(FATAL_ERROR "FromStart.cmake: -DSTEP=first or -DSTEP=second")
endif()
