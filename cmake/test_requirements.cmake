# Everything the tests need, looked for at once, so that a machine without
# some of it gets one message naming every missing Debian package rather
# than one CMake error at a time. The programs themselves need none of it.
# A cross build takes GoogleTest from Debian's sources (package googletest)
# and builds it with the cross compiler; a native one takes the installed
# library.
set(DRILL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the cross compiler in a cross build")
if(CMAKE_CROSSCOMPILING)
    set(GTest_FOUND FALSE)
    if(EXISTS ${DRILL_GTEST_SOURCE_DIR}/CMakeLists.txt)
        set(GTest_FOUND TRUE)
    endif()
    set(drill_gtest_package googletest)
else()
    find_package(GTest QUIET)
    set(drill_gtest_package libgtest-dev)
endif()
# Debian's python3, whose modules (python3-selenium, python3-html5lib)
# the page's tests use, before any other python3 on the PATH.
find_program(DRILL_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(DRILL_DEBIAN_PYTHON AND NOT Python3_EXECUTABLE)
    set(Python3_EXECUTABLE ${DRILL_DEBIAN_PYTHON})
endif()
find_package(Python3 QUIET COMPONENTS Interpreter)
if(DRILL_VALGRIND_TESTS)
    find_program(VALGRIND valgrind)
endif()

set(drill_missing_packages "")
if(NOT GTest_FOUND)
    list(APPEND drill_missing_packages ${drill_gtest_package})
endif()
if(NOT Python3_Interpreter_FOUND)
    list(APPEND drill_missing_packages python3)
endif()
if(DRILL_VALGRIND_TESTS AND NOT VALGRIND)
    list(APPEND drill_missing_packages valgrind)
endif()

if(drill_missing_packages)
    list(JOIN drill_missing_packages " " drill_missing_list)
    message(FATAL_ERROR
        "The tests need Debian packages that are not installed: "
        "${drill_missing_list}\n"
        "Install them with:\n"
        "    sudo apt-get install ${drill_missing_list}\n"
        "or configure with -DDRILL_BUILD_TESTS=OFF to build only the "
        "programs.")
endif()
