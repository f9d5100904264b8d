# A picture of every screen and task of the ten days, drawn offscreen by the autoplay.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/pictures)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} SDL_VIDEODRIVER=offscreen ${AUTOPLAY} --from-start --days 1-10
                        --shots ${DIR}/pictures --data-dir ${DIR}/data
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(out MATCHES "autoplay: no pictures")
  message("SKIP: no GL ES context on this machine")
  return()
endif()
file(GLOB pictures ${DIR}/pictures/*.png)
list(LENGTH pictures n)
if(NOT rc EQUAL 0 OR n LESS 20)
  message(FATAL_ERROR "expected the ten days to complete with at least 20 pictures, got ${n}:\n${out}")
endif()
message("${n} pictures in ${DIR}/pictures")
