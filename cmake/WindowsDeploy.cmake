# The Windows game as one folder that runs as it is, wherever it is copied:
#
#   zintar.exe
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libsndfile.dll    the libraries it loads,
#   libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll  the C++ runtime (mingw-w64),
#   platforms/qwindows.dll                                  Qt's Windows platform plugin,
#   styles/qwindowsvistastyle.dll                           and its native style, where built;
#   imageformats/qjpeg.dll                                  the reader of the JPEG pictures;
#   sound/*.wav                                             the game's sounds (dist/).
#
# The libraries are found by reading the programs' imports (CMake's
# file(GET_RUNTIME_DEPENDENCIES)), in the bin/ folders of CMAKE_PREFIX_PATH
# and beside the compiler's own runtime; a library found nowhere there is
# the system's own (KERNEL32.dll, USER32.dll ...) and is not copied. Every
# library is shared, so that a player can swap Qt for another build of it,
# as its licence (LGPL) asks.

function(zintar_install_windows_folder target)
  install(TARGETS ${target} RUNTIME DESTINATION .)
  set(plugins $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION imageformats)
  list(APPEND plugins $<TARGET_FILE:Qt6::QJpegPlugin>)
  if(TARGET Qt6::QWindowsVistaStylePlugin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    list(APPEND plugins $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
  endif()

  set(dirs "")
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND dirs ${prefix}/bin)
  endforeach()
  list(APPEND dirs $<TARGET_FILE_DIR:Qt6::Core>)
  # Built on another system, the imports are read with mingw-w64's objdump.
  set(tool "")
  if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(IS_ABSOLUTE "${found}")
        get_filename_component(found_dir ${found} DIRECTORY)
        list(APPEND dirs ${found_dir})
      endif()
    endforeach()
    # Debian's mingw-w64 keeps the thread library with the target's own.
    foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
      list(APPEND dirs ${root}/lib ${root}/bin)
    endforeach()
    if(CMAKE_CROSSCOMPILING)
      find_program(ZINTAR_OBJDUMP NAMES ${ZINTAR_MINGW_TRIPLE}-objdump x86_64-w64-mingw32-objdump REQUIRED)
      set(tool "
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${ZINTAR_OBJDUMP}\")")
    endif()
  endif()
  list(REMOVE_DUPLICATES dirs)

  install(CODE "${tool}
    file(GET_RUNTIME_DEPENDENCIES
      EXECUTABLES \"$<TARGET_FILE:${target}>\"
      MODULES ${plugins}
      DIRECTORIES ${dirs}
      RESOLVED_DEPENDENCIES_VAR zintar_found
      UNRESOLVED_DEPENDENCIES_VAR zintar_system
      PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
    )
    # Windows names its libraries in any case, and CMake asks for them in
    # lower case: on a case-sensitive disk (a build on Linux) the names it
    # could not find are looked up here regardless of case.
    foreach(name IN LISTS zintar_system)
      string(TOLOWER \"\${name}\" wanted)
      foreach(dir ${dirs})
        file(GLOB candidates \"\${dir}/*.dll\" \"\${dir}/*.DLL\")
        foreach(candidate IN LISTS candidates)
          get_filename_component(base \"\${candidate}\" NAME)
          string(TOLOWER \"\${base}\" base)
          if(base STREQUAL wanted)
            list(APPEND zintar_found \"\${candidate}\")
          endif()
        endforeach()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES zintar_found)
    foreach(dll IN LISTS zintar_found)
      file(INSTALL \"\${dll}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    endforeach()
  ")
endfunction()
