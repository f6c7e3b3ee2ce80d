# The Debian package (scripts/package.sh): cpack -G DEB on an install to /usr. Its run-time
# dependencies are read off the binaries by dpkg-shlibdeps, not listed here; only the GL driver,
# which the binaries load by name at run time, is recommended by hand.
set(CPACK_PACKAGE_NAME taut)
set(CPACK_PACKAGE_VENDOR "The Taut developers")
set(CPACK_PACKAGE_CONTACT "The Taut developers <taut@taut.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of rubber bands stretched over numbered cells")
set(CPACK_PACKAGE_DESCRIPTION "Each level of Taut is a board of square cells with posts on the cell corners;
some cells carry a number. Drag a rubber band from post to post: a number is
happy when the band over it covers exactly that many cells. Make every number
happy to win the level. Sixty levels on five board sizes, boss levels, hints,
undo and redo.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TAUT_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # taut_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
