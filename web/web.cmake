# The page: the program, the devices and the pure parts, with the web host, as WebAssembly.
# Configure with emcmake; the page lands in site/ of the build folder. The web host's and
# the start-up's folders add their files.
add_executable(quelix_web)
target_include_directories(quelix_web PRIVATE ${LAYERS}/hosts ${LAYERS}/program)
target_link_libraries(quelix_web PRIVATE quelix_program quelix_parts)

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
# The switch parser throws; Asyncify lets the blocking loop give the page its turns; the
# page keeps the run's recording in memory, which grows with it.
target_compile_options(quelix_web PRIVATE -fexceptions)
target_compile_options(quelix_program PRIVATE -fexceptions)
target_link_options(quelix_web PRIVATE -fexceptions -sASYNCIFY -sENVIRONMENT=web
                    -sALLOW_MEMORY_GROWTH=1
                    -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_target_properties(quelix_web PROPERTIES OUTPUT_NAME quelix SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${SITE})
# The page's own files beside the program; the icons are drawn by scripts/make_icons.py.
foreach(file index.html page-address.js page-layout.js page-controls.js page-files.js
             page-audio.js tone-worklet.js
             service-worker.js manifest.webmanifest icon-192.png icon-512.png)
    configure_file(web/${file} ${SITE}/${file} COPYONLY)
endforeach()
