# `cpack` (or the windows-zip preset) builds drill-<version>-win64.zip: the
# two .exe files, README.txt and LICENSE.txt, with Windows line ends and,
# for the README, a byte-order mark so that Notepad reads it as UTF-8.
function(drill_windows_text source destination)
    cmake_parse_arguments(PARSE_ARGV 2 arg "BOM" "" "")
    configure_file(${source} ${destination}.in @ONLY)
    file(READ ${destination}.in text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    if(arg_BOM)
        string(ASCII 239 187 191 bom)
        string(PREPEND text "${bom}")
    endif()
    file(WRITE ${destination} "${text}")
endfunction()

set(DRILL_WINDOWS_DOCS ${PROJECT_BINARY_DIR}/windows)
drill_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
    ${DRILL_WINDOWS_DOCS}/README.txt BOM)
drill_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${DRILL_WINDOWS_DOCS}/LICENSE.txt)
install(FILES ${DRILL_WINDOWS_DOCS}/README.txt ${DRILL_WINDOWS_DOCS}/LICENSE.txt
    DESTINATION . COMPONENT drill)

set(CPACK_GENERATOR ZIP)

# An installer as well where makensis (Debian package nsis) is at hand:
# packaging/windows/installer.nsi, which cpack reaches through the
# NSIS.template.in beside it.
find_program(MAKENSIS makensis)
if(MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
endif()
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_PACKAGE_NAME drill)
set(CPACK_PACKAGE_VENDOR "The drill developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arithmetic drill for the text console")
set(DRILL_ZIP_NAME drill-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${DRILL_ZIP_NAME})
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/reproducible_cpack.cmake)
set(CPACK_DRILL_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
