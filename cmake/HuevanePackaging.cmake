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
# Qt finds its Wayland platform plugin only when installed; without it a
# Wayland session runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation")

include(CPack)
