# A day failed on purpose (wrong balloons) and restarted (-DSTEP=fail); another run skips that
# day instead (-DSTEP=skip).
# Plays days 5 and 6 with `how` ("--fail-day 5" or "--skip-day 5") on fresh data; every line of
# the remaining arguments must be in what the autoplay says.
function(play_days_five_and_six data how what)
  file(REMOVE_RECURSE ${data})
  separate_arguments(how_args UNIX_COMMAND "${how}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --days 5-6 ${how_args} --data-dir ${data}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  foreach(want ${ARGN})
    if(NOT rc EQUAL 0 OR NOT out MATCHES "${want}")
      message(FATAL_ERROR "${what}: expected '${want}':\n${out}")
    endif()
  endforeach()
endfunction()

if(STEP STREQUAL "fail")
  play_days_five_and_six(${DATA}-fail "--fail-day 5" "fail and restart"
    "day 5 failed on purpose; restart it" "day 5 complete" "day 6 complete" "saved CompletedLevels = 6" "saved Cash = 400")
elseif(STEP STREQUAL "skip")
  # The skipped day counts as completed but earns nothing.
  play_days_five_and_six(${DATA}-skip "--skip-day 5" "fail and skip"
    "day 5 skipped" "day 6 complete" "saved CompletedLevels = 6" "saved Cash = 200" "saved TotalCash = 350")
else()
  message(FATAL_ERROR "FailAndSkip.cmake: -DSTEP=fail or -DSTEP=skip")
endif()
