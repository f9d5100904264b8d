# A day failed on purpose (wrong balloons) and restarted (-DSTEP=fail); another run skips that
# day instead (-DSTEP=skip).
if(STEP STREQUAL "fail")
  file(REMOVE_RECURSE ${DATA}-fail)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --days 5-6 --fail-day 5 --data-dir ${DATA}-fail
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  foreach(want "day 5 failed on purpose; restart it" "day 5 complete" "day 6 complete" "saved CompletedLevels = 6" "saved Cash = 400")
    if(NOT rc EQUAL 0 OR NOT out MATCHES "${want}")
      message(FATAL_ERROR "fail and restart: expected '${want}':\n${out}")
    endif()
  endforeach()
elseif(STEP STREQUAL "skip")
  file(REMOVE_RECURSE ${DATA}-skip)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --days 5-6 --skip-day 5 --data-dir ${DATA}-skip
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  # The skipped day counts as completed but earns nothing.
  foreach(want "day 5 skipped" "day 6 complete" "saved CompletedLevels = 6" "saved Cash = 200" "saved TotalCash = 350")
    if(NOT rc EQUAL 0 OR NOT out MATCHES "${want}")
      message(FATAL_ERROR "fail and skip: expected '${want}':\n${out}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "FailAndSkip.cmake: -DSTEP=fail or -DSTEP=skip")
endif()
