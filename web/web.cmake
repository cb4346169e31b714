# The page: the program, the devices and the pure parts, with the web host, as WebAssembly.
# Configure with emcmake; the page lands in site/ of the build folder. The web host's and
# the start-up's folders add their files.
add_executable(quelix_web)
target_include_directories(quelix_web PRIVATE ${LAYERS}/hosts ${LAYERS}/program)
target_link_libraries(quelix_web PRIVATE quelix_program quelix_parts)

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
# The switch parser throws; Asyncify lets the blocking loop give the page its turns.
target_compile_options(quelix_web PRIVATE -fexceptions)
target_compile_options(quelix_program PRIVATE -fexceptions)
target_link_options(quelix_web PRIVATE -fexceptions -sASYNCIFY -sENVIRONMENT=web
                    -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_target_properties(quelix_web PROPERTIES OUTPUT_NAME quelix SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${SITE})
configure_file(web/index.html ${SITE}/index.html COPYONLY)
