# Debian's hardening, as Debian builds its own packages: the flags of dpkg-buildflags with
# every hardening feature on, less its -g -O2 (the build type chooses those). Run from the
# source folder, its file prefix map also keeps that folder's path out of the program, so
# that builds in two folders are the same bytes. Not for the sanitizers, the fuzzers, the
# web build or the Windows one, whose compilers and run-time libraries take their own flags
# (mingw-w64's linker marks its programs for address randomisation and no-execute itself).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT QUELIX_SANITIZE AND NOT QUELIX_FUZZ AND NOT EMSCRIPTEN AND NOT WIN32)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags
            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL LDFLAGS)
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endif()
