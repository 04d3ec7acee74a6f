# Debian i386: i686-linux-gnu, run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DRILL_TRIPLET i686-linux-gnu)
set(DRILL_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
