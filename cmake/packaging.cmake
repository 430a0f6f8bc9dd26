# The Debian package: `cpack -G DEB` in the build folder. It installs what
# `cmake --install` installs, under /usr.
set(KORVANE_PACKAGE_MAINTAINER "Korvane developers <korvane@example.org>"
    CACHE STRING "Maintainer field of the .deb")

set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Equivalent diagonal brace of a steel plate panel in shear")
set(CPACK_PACKAGE_DESCRIPTION "Korvane sizes the equivalent diagonal brace of a rectangular steel plate
panel loaded in shear, and a round tube for it: once for a single diagonal
and once for each member of a pair of crossed X braces. The result is a
one-page calculation sheet with a title block, the inputs, the two tube
sizes, a figure that derives the formulas and a sketch of the panel to
scale, for printing and handing in.
.
Sheets can also be written to PDF, PNG or SVG from the command line, one
at a time or for a whole schedule of panels read from CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
# Folders as Debian wants them whatever the builder's umask; files have
# their modes from install() already.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt and C++ libraries come from dpkg-shlibdeps; the sheet's faces are
# looked up by name at run time, so the fonts are listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-urw-base35")
# xdg-email for File Send, xdg-open for the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
