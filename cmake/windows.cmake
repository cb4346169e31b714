# The program for Windows, cross-built with mingw-w64 (cmake/mingw-w64.cmake): the
# program, the devices and the pure parts as on Linux, with the Win32 services and host.
# quelix.exe and quelix.scr are one program; started as a .scr it is a screen saver.
# Linked statically, so that the two files run on a Windows machine with nothing installed.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

add_library(quelix_os STATIC)
target_include_directories(quelix_os PUBLIC ${LAYERS}/os)
target_link_libraries(quelix_os PUBLIC quelix_parts quelix_devices ZLIB::ZLIB PRIVATE winmm advapi32)
add_library(quelix_exit OBJECT)
target_link_libraries(quelix_exit PUBLIC quelix_devices)
add_subdirectory(src/os)

add_library(quelix_hosts STATIC)
target_include_directories(quelix_hosts PUBLIC ${LAYERS}/hosts)
target_link_libraries(quelix_hosts PUBLIC quelix_os PRIVATE gdi32 user32 winmm comctl32)
add_subdirectory(src/hosts)

add_subdirectory(src/app)

foreach(library quelix_devices quelix_program quelix_parts quelix_os quelix_exit quelix_hosts
                quelix_app quelix)
    target_compile_options(${library} PRIVATE -Wpedantic -Wconversion -Wshadow)
endforeach()

# What a Windows user downloads: an installer for the current user (NSIS) and a zip of the
# two files.
find_program(MAKENSIS makensis REQUIRED)
find_program(ZIP zip REQUIRED)
set(INSTALLER ${PROJECT_BINARY_DIR}/quelix-${PROJECT_VERSION}-setup.exe)
set(ARCHIVE ${PROJECT_BINARY_DIR}/quelix-${PROJECT_VERSION}-windows.zip)
add_custom_command(
    OUTPUT ${INSTALLER}
    COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DFILES=${PROJECT_BINARY_DIR}
            -DOUTFILE=${INSTALLER} ${PROJECT_SOURCE_DIR}/data/windows/quelix.nsi
    DEPENDS quelix ${PROJECT_SOURCE_DIR}/data/windows/quelix.nsi
    COMMENT "Making the installer"
    VERBATIM)
add_custom_command(
    OUTPUT ${ARCHIVE}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${ARCHIVE}
    COMMAND ${ZIP} -q -j -X ${ARCHIVE} ${PROJECT_BINARY_DIR}/quelix.exe
            ${PROJECT_BINARY_DIR}/quelix.scr
    DEPENDS quelix
    VERBATIM)
add_custom_target(quelix_downloads ALL DEPENDS ${INSTALLER} ${ARCHIVE})

# The Wine test's own window for the saver's preview (tests/windows).
add_executable(quelix_preview_parent WIN32 tests/windows/preview_parent.cpp)
target_link_libraries(quelix_preview_parent PRIVATE gdi32 user32)
set_target_properties(quelix_preview_parent PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
