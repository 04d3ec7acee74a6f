# Cross-compiling for another Debian architecture with Debian's cross
# compiler (g++-<triplet>), its target C library under /usr/<triplet>, and
# qemu-user to run what is built (the tests among it). Each architecture's
# toolchain file sets DRILL_TRIPLET and DRILL_QEMU, then includes this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DRILL_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DRILL_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${DRILL_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${DRILL_QEMU} -L /usr/${DRILL_TRIPLET})
