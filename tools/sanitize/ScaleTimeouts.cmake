# Included at the end of a test folder's CMakeLists.txt: with SCHOOLDAY_SANITIZE the programs
# run several times slower, so each TIMEOUT set in that folder is multiplied. The figures in the
# folder stay those of the plain build.
if(SCHOOLDAY_SANITIZE)
  set(SD_SANITIZE_TIMEOUT_FACTOR 4 CACHE STRING "TIMEOUT multiplier for tests in the sanitizer build")
  get_directory_property(sd_scaled_tests TESTS)
  foreach(sd_test ${sd_scaled_tests})
    get_test_property(${sd_test} TIMEOUT sd_timeout)
    if(sd_timeout)
      math(EXPR sd_timeout "${sd_timeout} * ${SD_SANITIZE_TIMEOUT_FACTOR}")
      set_tests_properties(${sd_test} PROPERTIES TIMEOUT ${sd_timeout})
    endif()
  endforeach()
endif()
