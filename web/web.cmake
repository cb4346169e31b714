# The page: the program, the devices and the hosts' pure parts, with the web host, as
# WebAssembly. Configure with emcmake; the page lands in site/ of the build folder.
add_executable(quelix_web
    ${PROJECT_SOURCE_DIR}/src/web_main.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/band_limited_step.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/device_timeline.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/indexed_png.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/pc_keys.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/port_options.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/printable.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/run_description.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/screen_image.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/tone_synth.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/web.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/web_audio.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/web_exit.cpp
    ${PROJECT_SOURCE_DIR}/src/hosts/web_keys.cpp
    ${FONT_SOURCE}
)
target_include_directories(quelix_web PRIVATE ${LAYERS}/hosts ${LAYERS}/program
                           ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(quelix_web PRIVATE quelix_program)

set(SITE ${CMAKE_CURRENT_BINARY_DIR}/site)
# The switch parser throws; Asyncify lets the blocking loop give the page its turns.
target_compile_options(quelix_web PRIVATE -fexceptions)
target_compile_options(quelix_program PRIVATE -fexceptions)
target_link_options(quelix_web PRIVATE -fexceptions -sASYNCIFY -sENVIRONMENT=web
                    -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_target_properties(quelix_web PROPERTIES OUTPUT_NAME quelix SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${SITE})
configure_file(web/index.html ${SITE}/index.html COPYONLY)
