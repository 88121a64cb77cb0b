# The Windows programs' resources (the icon, the manifest, the version) and what
# scripts/build-windows.sh ships: build-windows/game-windows.zip (target windows-zip) and
# game-client-VERSION-setup.exe (target windows-installer, when makensis is installed). Every
# version in them is the project's.
enable_language(RC)

# The icon, drawn by the same code as the window's icon, written by a tool built for the build
# machine: the programs of this build run only on Windows. The tool compiles the icon's drawing
# code with the canvas library's own sources.
find_program(GAME_HOST_CXX NAMES c++ g++ REQUIRED)
get_target_property(canvas_dir platform_canvas SOURCE_DIR)
get_target_property(canvas_sources platform_canvas SOURCES)
# The tool runs on the build machine, so a source the canvas has one half of per system
# (zero_pages_win32.cpp) is the build machine's half.
list(TRANSFORM canvas_sources REPLACE "_win32\\.cpp$" "_posix.cpp")
list(TRANSFORM canvas_sources PREPEND ${canvas_dir}/)
file(GLOB canvas_headers CONFIGURE_DEPENDS ${canvas_dir}/*.h)
set(icon_tool_sources ${PROJECT_SOURCE_DIR}/app/write_ico.cpp ${PROJECT_SOURCE_DIR}/app/game_icon.cpp ${canvas_sources})
set(icon_tool ${PROJECT_BINARY_DIR}/host/game-ico)
set(icon_tool_flags -std=c++20 -O2 -Wall -Wextra -Wshadow)
if(GAME_WERROR)
  list(APPEND icon_tool_flags -Werror)
endif()
add_custom_command(OUTPUT ${icon_tool}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${GAME_HOST_CXX} ${icon_tool_flags} -I${PROJECT_SOURCE_DIR} ${icon_tool_sources} -o ${icon_tool}
  DEPENDS ${icon_tool_sources} ${PROJECT_SOURCE_DIR}/app/game_icon.h ${canvas_headers}
  COMMENT "Building game-ico for the build machine" VERBATIM)
# The sizes Explorer and the taskbar pick from, from the small icon of a list to the large tiles.
set(GAME_WINDOWS_ICON ${PROJECT_BINARY_DIR}/game-client.ico)
add_custom_command(OUTPUT ${GAME_WINDOWS_ICON}
  COMMAND ${icon_tool} ${GAME_WINDOWS_ICON} 16 32 48 256
  DEPENDS ${icon_tool}
  COMMENT "Drawing game-client.ico" VERBATIM)
add_custom_target(game-windows-icon DEPENDS ${GAME_WINDOWS_ICON})

# Version resources take four numbers.
set(GAME_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(GAME_WINDOWS_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/program.manifest)
set(GAME_COPYRIGHT "Copyright (C) ${GAME_COPYRIGHT_YEARS} ${GAME_PUBLISHER}")

# game_windows_resources(TARGET DESCRIPTION): gives TARGET's .exe the icon, the manifest and a
# version resource whose description (what the task manager lists the process as) is DESCRIPTION.
function(game_windows_resources target description)
  set(GAME_PROGRAM ${target})
  set(GAME_PROGRAM_DESCRIPTION ${description})
  set(script ${PROJECT_BINARY_DIR}/resources/${target}.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${GAME_WINDOWS_ICON};${GAME_WINDOWS_MANIFEST}")
  add_dependencies(${target} game-windows-icon)
endfunction()

game_windows_resources(game-client "${GAME_PRODUCT_NAME}")
game_windows_resources(game-server "${GAME_PRODUCT_NAME} development server")

# What the zip and the installer hold: the programs without their symbols, and the README.
set(package_dir ${PROJECT_BINARY_DIR}/package)
set(package_files ${package_dir}/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${package_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)
foreach(program game-client game-server)
  add_custom_command(OUTPUT ${package_dir}/${program}.exe
    COMMAND ${CMAKE_STRIP} -o ${package_dir}/${program}.exe $<TARGET_FILE:${program}>
    DEPENDS ${program} VERBATIM)
  list(APPEND package_files ${package_dir}/${program}.exe)
endforeach()

set(zip ${PROJECT_BINARY_DIR}/game-windows.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip README.txt game-client.exe game-server.exe
  WORKING_DIRECTORY ${package_dir}
  DEPENDS ${package_files}
  COMMENT "Packing game-windows.zip" VERBATIM)
add_custom_target(windows-zip DEPENDS ${zip})

find_program(GAME_MAKENSIS makensis)
if(GAME_MAKENSIS)
  set(installer_script ${CMAKE_CURRENT_LIST_DIR}/installer.nsi)
  set(installer ${PROJECT_BINARY_DIR}/game-client-${PROJECT_VERSION}-setup.exe)
  add_custom_command(OUTPUT ${installer}
    COMMAND ${GAME_MAKENSIS} -V2 -NOCD
      -DVERSION=${PROJECT_VERSION}
      -DFILE_VERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0
      -DPROGRAMS=${package_dir} -DICON=${GAME_WINDOWS_ICON} -DOUTFILE=${installer}
      -DPUBLISHER=${GAME_PUBLISHER} -DCOPYRIGHT=${GAME_COPYRIGHT}
      ${installer_script}
    DEPENDS ${installer_script} ${package_files} ${GAME_WINDOWS_ICON}
    COMMENT "Building game-client-${PROJECT_VERSION}-setup.exe" VERBATIM)
  add_custom_target(windows-installer DEPENDS ${installer})
else()
  message(STATUS "makensis (Debian's nsis) not found: no windows-installer target")
endif()
