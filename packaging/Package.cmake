# The Debian package: `cpack` (or `cmake --build build --target package`) in the build folder
# writes vondrel_<version>_<arch>.deb from the install rules. Its dependencies come from
# dpkg-shlibdeps, and the Qt platform plugins.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vondrel)
set(CPACK_PACKAGE_VENDOR Quelvane)
set(CPACK_PACKAGE_CONTACT ${VONDREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "object placement lines for scene and map files")
# Lines of at most 80 characters, as Debian's description field wants them.
set(CPACK_PACKAGE_DESCRIPTION [=[
Vondrel is a small tool for level and map designers. It writes object
placement lines for another program's scene file: a row of objects at even
spacing along a straight segment, with an optional random displacement and
names drawn at random from an objects list. It also reads objects list files
and rewrites comma-separated wall files. The vondrel command writes the same
lines from scripts.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VONDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VONDREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, so dpkg-shlibdeps cannot see them; without them the
# window cannot open on an install without recommended packages. The libraries found are added.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
include(CPack)
