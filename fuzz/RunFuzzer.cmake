# A short libFuzzer run for CTest, on a fresh copy of the seed corpus so that what the fuzzer
# adds never lands in the source tree.  -DFUZZER= -DSEEDS= -DDICT= -DWORK=
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
set(dict_arg)
if(EXISTS ${DICT})
  set(dict_arg -dict=${DICT})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          ${dict_arg} -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE rc)
file(GLOB found ${WORK}/artifacts/*)
if(NOT rc EQUAL 0 OR found)
  message(FATAL_ERROR "the fuzzer found something (exit ${rc}): ${found}")
endif()
