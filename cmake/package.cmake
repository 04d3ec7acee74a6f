# `cpack` (or the package preset) builds a Debian package of the install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drill)
set(CPACK_PACKAGE_VENDOR "The drill developers")
set(CPACK_PACKAGE_CONTACT "The drill developers <drill@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic drill for the text console")
# Kept within 80 columns, as dpkg shows it.
set(CPACK_PACKAGE_DESCRIPTION "\
A learner answers ten arithmetic questions and has three attempts at
each, worth 10, 7 and 5 points. The drill then gives a one-word verdict
on the total. The questions add and subtract from 0 to 50 unless -r sets
another range, up to 1000, and -o other kinds of sum: multiplication and
division too, shown with the signs taught at school. The prompts and
feedback are in Chinese, written as UTF-8 or GBK to follow the locale.

drill_fixed asks the same questions on every run, drill_seeded different
ones on runs started in different seconds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL drill debian_docs)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The directories CPack makes for the package, as install makes the rest:
# the same whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/reproducible_deb.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/reproducible_deb.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/reproducible_cpack.cmake)
set(CPACK_DRILL_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
