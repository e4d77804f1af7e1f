# The game built for a browser (emscripten, Qt for WebAssembly): what its
# link takes beyond Qt's own WebAssembly options.
#
# - Asyncify: the game runs its event loop, its modal windows and its error
#   boxes as nested event loops that return when the window closes, as on
#   the desktop. Qt for WebAssembly runs such a loop only where the
#   program can pause and give the browser back its thread, which emscripten
#   gives through Asyncify. The pause keeps the whole C++ stack of nested
#   loops, hence the large room for it.
# - The sounds (the build folder's sound/) and the fonts the windows are
#   set in (Liberation Sans, as on the desktop; Qt for WebAssembly brings
#   only DejaVu) are packed into a data file the page loads before the game
#   starts, at /sound and /fonts of the game's own file system: the game
#   finds its sounds under its working folder, as on the desktop.
function(zintar_web_game target)
  set(liberation /usr/share/fonts/truetype/liberation)
  target_link_options(${target} PRIVATE
    "SHELL:-s ASYNCIFY=1"
    "SHELL:-s ASYNCIFY_STACK_SIZE=1048576"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/sound@/sound"
    "SHELL:--preload-file ${liberation}/LiberationSans-Regular.ttf@/fonts/LiberationSans-Regular.ttf"
    "SHELL:--preload-file ${liberation}/LiberationSans-Bold.ttf@/fonts/LiberationSans-Bold.ttf")
  # The game catches the errors it raises (a bad settings value, a failed
  # store) and shows them. Qt for WebAssembly, built without exceptions,
  # asks its programs' links to leave catching out; the link's last word is
  # the one emscripten takes, and a link library comes after every link
  # option.
  target_link_libraries(${target} PRIVATE "-sDISABLE_EXCEPTION_CATCHING=0")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${liberation}/LiberationSans-Regular.ttf ${liberation}/LiberationSans-Bold.ttf)
endfunction()
