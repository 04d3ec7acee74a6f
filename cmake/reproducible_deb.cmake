# Run by cpack around the Debian package (CPACK_PRE_BUILD_SCRIPTS and
# CPACK_POST_BUILD_SCRIPTS). CPack takes the modes of what it packs from
# the disk, so a build under umask 077 would make a package whose
# directories only root can enter: the staging tree gets Debian's modes
# before it is packed, and the package's outer ar archive, whose members
# CPack also writes with the umask's modes, is written again by ar in its
# deterministic mode (members 0644, owner 0, time 0).
if(CPACK_PACKAGE_FILES)
    foreach(deb IN LISTS CPACK_PACKAGE_FILES)
        set(members ${deb}.members)
        file(REMOVE_RECURSE ${members})
        file(MAKE_DIRECTORY ${members})
        execute_process(COMMAND ar x ${deb} WORKING_DIRECTORY ${members}
            COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE ${deb})
        execute_process(
            COMMAND ar rcD ${deb} debian-binary control.tar.gz data.tar.gz
            WORKING_DIRECTORY ${members} COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE_RECURSE ${members})
    endforeach()
else()
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry} AND NOT IS_SYMLINK ${entry})
            file(CHMOD ${entry} DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
        endif()
    endforeach()
endif()
