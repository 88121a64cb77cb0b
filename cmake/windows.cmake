# What the Windows build, cross-compiled with cmake/mingw-w64-x86_64.cmake, needs before its
# folders: Asio, zlib linked statically, Wine to run the tests, GoogleTest.

# Windows 10 and later: what Asio and the socket calls are compiled against.
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
# Asio is header-only and works with mingw, but Debian installs it in the build machine's
# /usr/include, beside headers of its own C library: the build sees Asio alone, through a folder
# of links.
find_path(GAME_ASIO_INCLUDE asio.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(asio_links ${PROJECT_BINARY_DIR}/asio-include)
file(MAKE_DIRECTORY ${asio_links})
file(CREATE_LINK ${GAME_ASIO_INCLUDE}/asio.hpp ${asio_links}/asio.hpp SYMBOLIC)
file(CREATE_LINK ${GAME_ASIO_INCLUDE}/asio ${asio_links}/asio SYMBOLIC)
add_library(asio INTERFACE)
target_include_directories(asio SYSTEM INTERFACE ${asio_links})
target_link_libraries(asio INTERFACE ws2_32 mswsock)

# zlib (Debian's libz-mingw-w64-dev) linked in, so that the programs need no zlib1.dll beside them.
set(ZLIB_USE_STATIC_LIBS ON)

# Wine runs the tests and the programs they start, in a prefix of this build's own, quietly
# (cmake/wine-run.sh). Set before any target: each takes its emulator when it is made.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix WINEDEBUG=-all
      WINE=${CMAKE_CROSSCOMPILING_EMULATOR} ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
endif()

if(GAME_TESTS)
  # GoogleTest from Debian's source package, built with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  # It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock, as the installed one.
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
