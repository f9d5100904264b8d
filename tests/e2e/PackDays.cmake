# A teacher's picture pack in the data folder: the days that ask the balloon and the blackboard
# quiz play through without reading, and the pack's pictures come up in them. The example pack
# less its one silent picture (a child who cannot read has nothing to go by for that one).
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/packs/farm)
file(COPY ${PACK}/goat.png ${PACK}/goat.ogg ${PACK}/rooster.png ${PACK}/rooster.ogg ${PACK}/sunflower.png ${PACK}/sunflower.wav
     DESTINATION ${DATA}/packs/farm)
file(WRITE ${DATA}/packs/farm/pack.json
     "{\"theme\": \"farm\", \"pictures\": [{\"name\": \"goat\"}, {\"name\": \"rooster\"}, {\"name\": \"sunflower\"}]}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_ASSETS_DIR=${ASSETS} ${AUTOPLAY} --no-reading --days 3,5 --data-dir ${DATA}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the days with a picture pack did not complete:\n${out}")
endif()
foreach(line "Picture pack 'farm': 3 pictures" "autoplay: day 3 complete" "autoplay: day 5 complete"
             "says \"(goat|rooster|sunflower)\"")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "no line matching ${line}:\n${out}")
  endif()
endforeach()
