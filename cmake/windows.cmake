# The program for Windows, cross-built with mingw-w64 (cmake/mingw-w64.cmake): the
# program, the devices and the pure parts as on Linux, with the Win32 services and host.
# quelix.exe and quelix.scr are one program; started as a .scr it is a screen saver.
# Linked statically, so that the two files run on a Windows machine with nothing installed.
add_link_options(-static -static-libgcc -static-libstdc++)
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
add_subdirectory(src/hosts/win32)

add_subdirectory(src/app)

foreach(library quelix_devices quelix_program quelix_parts quelix_os quelix_exit quelix_hosts
                quelix_app quelix)
    target_compile_options(${library} PRIVATE -Wpedantic -Wconversion -Wshadow)
endforeach()
