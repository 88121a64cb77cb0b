# The Debian package: game-client and game-server, the desktop entry and the icons, the manual
# pages, the AppStream metadata that software centres show, the copyright file and the
# changelog. Its dependencies come from dpkg-shlibdeps, which reads the shared libraries the
# programs link, so they follow the build instead of a list kept by hand (cairo, opened at run
# time, aside). `scripts/package.sh` runs it, with the programs in /usr/games, where Debian
# keeps games.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME game-client)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of a small real-time multiplayer game")
set(CPACK_PACKAGE_DESCRIPTION
  "One window: your circle moves with W/A/S/D among the other players the game\nserver announces. Includes game-server, a small relay server with simulated\nplayers for local play.")
set(CPACK_PACKAGE_CONTACT "${GAME_PUBLISHER} <maintainers@users.noreply.c-seed-311c7cf4.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The one library opened at run time, when text is first drawn (platform/sdl/cairo_library.h),
# which dpkg-shlibdeps cannot see; its own dependencies bring fontconfig and FreeType.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2 (>= 1.6)")
include(CPack)

set(metainfo ${PROJECT_SOURCE_DIR}/packaging/example.c_seed_311c7cf4.game_client.metainfo.xml)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog compressed as Debian keeps them: gzip -9, without the file's
# name and time (-n), so that the same sources make the same package.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/game-client)
set(compressed)
foreach(file man/game-client.6 man/game-server.6 changelog)
  set(output ${PROJECT_BINARY_DIR}/packaging/${file}.gz)
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND sh -c "gzip -9 -n -c \"$0\" >\"$1\"" ${PROJECT_SOURCE_DIR}/packaging/${file} ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(game-compressed-docs ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/packaging/man/game-client.6.gz ${PROJECT_BINARY_DIR}/packaging/man/game-server.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${doc_dir})

if(GAME_TESTS)
  # The manual pages are help2man's reading of --help, kept in the repository: the test fails
  # when the programs say something else now (scripts/update-man-pages.sh writes them anew).
  add_test(NAME man_pages_follow_help
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/update-man-pages.sh --check ${PROJECT_BINARY_DIR})
  # What software centres and desktop menus read, as installed, checked by their own validators.
  add_test(NAME desktop_metadata_valid COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-desktop-metadata.sh ${PROJECT_BINARY_DIR})
  # 77: a tool the test needs is not installed.
  set_tests_properties(man_pages_follow_help desktop_metadata_valid PROPERTIES SKIP_RETURN_CODE 77)
endif()
