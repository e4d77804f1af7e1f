# The Windows game's libraries (Qt and libsndfile for Windows) taken from
# their cache folders outside the checkout, as the scripts that build them
# left them: each script, with ZINTAR_CACHE_ONLY=1, prints its complete
# folder or fails, and builds nothing. The folders join CMAKE_PREFIX_PATH
# and, as any prefix of a cross build, the find root.
foreach(zintar_library IN ITEMS qt sndfile)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ZINTAR_CACHE_ONLY=1 ZINTAR_SETUP_DONE=1
            bash ${PROJECT_SOURCE_DIR}/scripts/build-${zintar_library}-windows.sh
    OUTPUT_VARIABLE zintar_prefix
    ERROR_VARIABLE zintar_error
    RESULT_VARIABLE zintar_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT zintar_result EQUAL 0)
    message(FATAL_ERROR "${zintar_library} for Windows is not in its cache: ${zintar_error}"
                        "Build it first: bash scripts/build-windows-game.sh (or scripts/build-${zintar_library}-windows.sh)")
  endif()
  message(STATUS "${zintar_library} for Windows: ${zintar_prefix}")
  list(APPEND CMAKE_PREFIX_PATH ${zintar_prefix})
  list(APPEND CMAKE_FIND_ROOT_PATH ${zintar_prefix})
endforeach()
