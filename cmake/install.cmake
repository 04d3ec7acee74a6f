# Installed as console games are on Debian: the programs in games/ under
# the prefix, a manual page in section 6. Nothing else goes with a plain
# `cmake --install`; the Debian documents come only with the package.
# On Windows the programs stand at the top of the zip, beside their README.
if(WIN32)
    set(drill_default_bindir .)
else()
    set(drill_default_bindir games)
endif()
set(DRILL_INSTALL_BINDIR ${drill_default_bindir} CACHE STRING
    "Directory under the prefix that the programs are installed into")
# Directories as files are: the same whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS drill_fixed drill_seeded
    RUNTIME DESTINATION ${DRILL_INSTALL_BINDIR} COMPONENT drill)

if(WIN32)
    return()
endif()

# Compressed, as Debian expects them; -n keeps the build reproducible. One
# page describes both programs, in English and in Chinese (found by man in
# a zh_CN locale).
find_program(GZIP gzip REQUIRED)
set(drill_pages "")
foreach(language IN ITEMS . zh_CN)
    set(page_dir ${PROJECT_BINARY_DIR}/man/${language})
    file(MAKE_DIRECTORY ${page_dir})
    set(source ${PROJECT_SOURCE_DIR}/man/${language}/drill_fixed.6)
    add_custom_command(
        OUTPUT ${page_dir}/drill_fixed.6.gz
        COMMAND ${GZIP} -9 -n -c ${source} > ${page_dir}/drill_fixed.6.gz
        DEPENDS ${source})
    list(APPEND drill_pages ${page_dir}/drill_fixed.6.gz)
    file(CREATE_LINK drill_fixed.6.gz ${page_dir}/drill_seeded.6.gz SYMBOLIC)
    install(FILES ${page_dir}/drill_fixed.6.gz ${page_dir}/drill_seeded.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man6 COMPONENT drill)
endforeach()
add_custom_target(drill_man ALL DEPENDS ${drill_pages})

add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(drill_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_docs EXCLUDE_FROM_ALL)
# The desktop's menu: the two drills in a terminal, and the progress page.
install(FILES packaging/desktop/drill-seeded.desktop packaging/desktop/drill-fixed.desktop
    packaging/desktop/drill-progress.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT debian_docs EXCLUDE_FROM_ALL)
