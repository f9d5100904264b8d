# The ad and analytics stand-ins are linked into the edition with ads and left out of the kids
# edition altogether: their symbols are looked for in each program with nm.
# -DBINS="a;b" -DKIDS=ON|OFF
set(pattern "engine::(AdSdk|InterstitialSdk|AnalyticsSdk|BannerView|InterstitialAd|AdOverlay)[:(<]")
foreach(bin ${BINS})
  execute_process(COMMAND nm -C ${bin} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm could not read ${bin}")
  endif()
  string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" found "${syms}")
  list(LENGTH found n)
  if(KIDS AND n GREATER 0)
    list(GET found 0 first)
    message(FATAL_ERROR "${bin}: ${n} SDK stand-in symbols in the kids edition, e.g. ${first}")
  elseif(NOT KIDS AND n EQUAL 0)
    message(FATAL_ERROR "${bin}: no SDK stand-in symbol found: the check would pass whatever is linked")
  endif()
  message(STATUS "${bin}: ${n} SDK stand-in symbols")
endforeach()
