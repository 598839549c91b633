# Cross-builds the project for Linux on another CPU with Debian's cross compilers and the
# target's multiarch -dev packages (scripts/cross-test installs both). Set TLM_CROSS_ARCH to a
# Debian architecture: arm64 or armhf. Programs built here run under qemu-user
# (CMAKE_CROSSCOMPILING_EMULATOR): the resource tools during the build, the tests in ctest.
if(NOT TLM_CROSS_ARCH)
    set(TLM_CROSS_ARCH "$ENV{TLM_CROSS_ARCH}")
endif()
if(TLM_CROSS_ARCH STREQUAL "arm64")
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(tlm_cross_triple aarch64-linux-gnu)
    set(tlm_cross_qemu qemu-aarch64)
elseif(TLM_CROSS_ARCH STREQUAL "armhf")
    set(CMAKE_SYSTEM_PROCESSOR armv7l)
    set(tlm_cross_triple arm-linux-gnueabihf)
    set(tlm_cross_qemu qemu-arm)
else()
    message(FATAL_ERROR "TLM_CROSS_ARCH must be arm64 or armhf, not '${TLM_CROSS_ARCH}'")
endif()
# try_compile projects load this file again: hand them the architecture.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TLM_CROSS_ARCH)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${tlm_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${tlm_cross_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${tlm_cross_triple})

# The multiarch libraries sit beside the host's under /usr: the target's own library folder is
# searched (CMAKE_LIBRARY_ARCHITECTURE), the host's programs stay usable (java, python, xvfb).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${tlm_cross_triple}/pkgconfig:/usr/share/pkgconfig")

# qemu-user finds the target's loader and libraries where multiarch installs them. The programs
# it runs see TLM_EMULATED=1: a test that counts the process's threads skips (qemu's own count).
find_program(TLM_CROSS_QEMU ${tlm_cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TLM_CROSS_QEMU} -E TLM_EMULATED=1)
