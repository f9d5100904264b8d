# The ten days at a level fixed by the grown-ups' setting (--difficulty), played by the autoplay
# that reads and by the child who cannot read yet: every day completes, and every blackboard
# question, balloon prompt and name asked is of that level.
#   LEVEL: easy or hard; ANSWERS: what each question offers; OTHER: answer counts that must not show;
#   NAMES: the letters a name quiz name may have (regular expression).
foreach(mode "" "--no-reading")
  file(REMOVE_RECURSE ${DATA})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --difficulty ${LEVEL} ${mode} --days 1-10 --data-dir ${DATA}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ten days at ${LEVEL} ${mode} did not complete:\n${out}")
  endif()
  foreach(d RANGE 1 10)
    if(NOT out MATCHES "autoplay: day ${d} complete")
      message(FATAL_ERROR "day ${d} did not complete at ${LEVEL} ${mode}:\n${out}")
    endif()
  endforeach()
  foreach(line "autoplay: level setting ${SETTING}" "blackboard shows ${ANSWERS} answers" "balloons: ${ANSWERS} rise" "name quiz asks")
    if(NOT out MATCHES "${line}")
      message(FATAL_ERROR "no line matching '${line}' at ${LEVEL} ${mode}:\n${out}")
    endif()
  endforeach()
  foreach(line "blackboard shows [${OTHER}] answers" "balloons: [${OTHER}] rise")
    if(out MATCHES "${line}")
      message(FATAL_ERROR "a line matching '${line}' at ${LEVEL} ${mode}:\n${out}")
    endif()
  endforeach()
  string(REGEX MATCHALL "name quiz asks '[a-z]+' \\([0-9]+ letters\\)" asked "${out}")
  foreach(a IN LISTS asked)
    if(NOT a MATCHES "\\((${NAMES}) letters\\)")
      message(FATAL_ERROR "'${a}' is not a name of the ${LEVEL} level at ${LEVEL} ${mode}:\n${out}")
    endif()
  endforeach()
endforeach()
