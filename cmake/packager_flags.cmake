# Included before project() by the package preset (DRILL_PACKAGER_FLAGS):
# the package is built with the packager's flags, as Debian's debhelper
# builds one. CMake itself takes CXXFLAGS and LDFLAGS from the environment
# on the first configure; where the packager gives none, the environment
# gets what dpkg-buildflags gives, so that CMake takes those the same way
# and they show in the cache as CMAKE_CXX_FLAGS and
# CMAKE_EXE_LINKER_FLAGS. A flags variable already in the cache (a second
# configure, or -D on the command line) is left as it is.

# dpkg-buildflags' hardening in full (bindnow too), as a package asks for
# it in debian/rules, unless the packager chose otherwise.
if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(ENV{DEB_BUILD_MAINT_OPTIONS} hardening=+all)
endif()

# Run from the source root: its -ffile-prefix-map then maps this folder
# to ".", so that the package does not depend on where it was built.
function(drill_packager_flag name)
    if(DEFINED ENV{${name}})
        return()
    endif()
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "The package build takes its flags from "
            "dpkg-buildflags (Debian package dpkg-dev) unless ${name} is set.")
    endif()
    execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(ENV{${name}} "${flags}")
endfunction()

if(NOT DEFINED CACHE{CMAKE_CXX_FLAGS})
    drill_packager_flag(CPPFLAGS)
    drill_packager_flag(CXXFLAGS)
    # CMake reads no CPPFLAGS (_FORTIFY_SOURCE is among them): they go in
    # front of CXXFLAGS, as debhelper puts them.
    set(cxx_flags "$ENV{CPPFLAGS} $ENV{CXXFLAGS}")
    # The same bytes from any folder also where the packager's own flags
    # say nothing of it (dpkg-buildflags leaves out a folder whose name
    # has a space, which is why it is quoted here: the flags are a part of
    # a command line).
    set(prefix_map "-ffile-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}=.")
    string(FIND " ${cxx_flags} " " ${prefix_map} " found)
    if(found EQUAL -1)
        string(APPEND cxx_flags " \"${prefix_map}\"")
    endif()
    string(STRIP "${cxx_flags}" cxx_flags)
    set(ENV{CXXFLAGS} "${cxx_flags}")
endif()
if(NOT DEFINED CACHE{CMAKE_EXE_LINKER_FLAGS})
    drill_packager_flag(LDFLAGS)
endif()
