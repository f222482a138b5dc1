# Packages of the VORLIK tools, made with CPack.
#
#   include(cmake/packaging.cmake)     at the end of the root CMakeLists.txt
#
# Native build:  cpack -G DEB    ->  vorlik-tools_<version>-1_<arch>.deb
# Windows build (cmake/mingw-i686.cmake):
#                cpack -G ZIP    ->  vorlik-tools-<version>-win32.zip, holding
#                the three .exe programs, README.txt, LICENSE.txt and the
#                manual pages as text (see install.cmake).
# <version> is the project's VERSION. tools/package.sh builds both and
# checks them (lintian on the .deb).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(CPACK_PACKAGE_NAME "vorlik-tools")
set(CPACK_PACKAGE_VENDOR "VORLIK tools developers")
set(VORLIK_MAINTAINER "VORLIK tools developers <vorlik-tools@example.org>")
set(CPACK_PACKAGE_CONTACT "${VORLIK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${CMAKE_PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Fill a VORLIK catalogue from Warajevo and ZX-Rainbow catalogues")
set(CPACK_PACKAGE_DESCRIPTION
    "The VORLIK tools keep a VORLIK catalogue of ZX Spectrum programs (tape images,
snapshots, Microdrive cartridges) filled from the catalogues of other Spectrum
programs. dbfcat converts a Warajevo catalogue (SOFTWARE.DBF, ADDITION.DBF)
and prismcat a ZX-Rainbow catalogue (RAINBOW.CFG and the files it names)
into catalogue lines appended to WARABASE.DAT or RAINBASE.DAT, and the game
directories into PATHS.INI. z80start starts z80.exe with its own arguments.")
set(CPACK_RESOURCE_FILE_LICENSE "${VORLIK_SOURCE_TOP}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${VORLIK_SOURCE_TOP}/README.md")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "vorlik-tools-${CPACK_PACKAGE_VERSION}-win32")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR "DEB")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLIK_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The programs need nothing but the C and C++ runtime libraries:
  # dpkg-shlibdeps names their packages and versions where it is installed
  # (Debian: dpkg-dev), else they are named plainly.
  find_program(VORLIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(VORLIK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

include(CPack)
