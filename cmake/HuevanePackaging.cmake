# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a configured tree, or the `package`
# target. Everything lands under /usr; the dependencies come from the binary.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvhuevane")
set(CPACK_PACKAGE_VENDOR "Orvik")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour converter for Delphi, HTML and decimal notations")
set(CPACK_PACKAGE_CONTACT "Orvik <orvik@example.com>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary is the synopsis line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "OrvHuevane is a small desktop utility for one task: writing a colour in
several notations and reading it back. Pick a colour, or type one, and see
it on a panel with its red, green and blue values and as a Delphi colour
(clRed or $00BBGGRR), an HTML colour (#RRGGBB) and a decimal number.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' fixed layout is measured in Liberation Sans; with only the
# DejaVu fonts Qt pulls in, labels touch and texts wrap. The computed library
# dependencies are added to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")
# Qt finds its Wayland platform plugin only when installed; without it a
# Wayland session runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# cpack stamps every file and the archive with SOURCE_DATE_EPOCH; the
# project's time stands in where the environment sets none.
if(HUEVANE_SOURCE_DATE_EPOCH)
  set(HUEVANE_CPACK_ENV ${PROJECT_BINARY_DIR}/HuevaneCPackEnv.cmake)
  file(WRITE ${HUEVANE_CPACK_ENV}
       "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${HUEVANE_SOURCE_DATE_EPOCH})\nendif()\n")
  set(CPACK_PROJECT_CONFIG_FILE ${HUEVANE_CPACK_ENV})
endif()

include(CPack)
