# The Debian package: game-client and game-server in /usr/bin, the desktop entry and the icons.
# Its dependencies come from dpkg-shlibdeps, which reads the shared libraries the programs link,
# so they follow the build instead of a list kept by hand (cairo, opened at run time, aside).
# `scripts/package.sh` runs it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME game-client)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of a small real-time multiplayer game")
set(CPACK_PACKAGE_DESCRIPTION
  "One window: your circle moves with W/A/S/D among the other players the game server\nannounces. Includes game-server, a small relay server with simulated players for local play.")
set(CPACK_PACKAGE_CONTACT "Seed 311c7cf4 maintainers <maintainers@users.noreply.c-seed-311c7cf4.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The one library opened at run time, when text is first drawn (platform/sdl/cairo_library.h),
# which dpkg-shlibdeps cannot see; its own dependencies bring fontconfig and FreeType.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2 (>= 1.6)")
include(CPack)
