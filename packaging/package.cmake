# The Debian package, made by CPack from the install rules: `cmake --build build --target
# package` writes build/zent4_VERSION_ARCH.deb. Its run-time dependencies come from the
# binaries themselves (dpkg-shlibdeps), so a library linked later is declared by itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zent4)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZENT4")
set(ZENT4_PACKAGE_MAINTAINER "ZENT4 team" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${ZENT4_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program for the ZENT4 three-phase energy meter")
set(CPACK_PACKAGE_DESCRIPTION
    "ZENT4 connects to one meter over a serial line or TCP (Modbus RTU or Modbus/TCP), \
identifies it, shows its live values, reads and writes its configuration and tariffs, \
and downloads, exports and clears its event log, in the user's language.

The package also holds zent4-cli, the program's meter jobs (reads, backups, restores, \
the clock, the commissioning report with zent4-report) for scripts, zent4-meter, a \
simulated meter, and zent4-link, which sends one request through the program's link \
engine.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
