cmake_minimum_required(VERSION 3.25)
# Installs the build into a scratch prefix and checks that the program, its
# menu entry, its icon (a real PNG) and its font land where a Linux desktop
# looks for them. In: BUILD (build folder), PREFIX (scratch prefix), FONT
# (the font the install should carry, or empty when the system has none), BINDIR (the
# program's folder under the prefix).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
set(expected ${BINDIR}/quorvel share/applications/quorvel.desktop
  share/icons/hicolor/256x256/apps/quorvel.png)
if(FONT)
  list(APPEND expected share/quorvel/fonts/Comfortaa-Bold.ttf)
endif()
foreach(relative ${expected})
  if(NOT EXISTS "${PREFIX}/${relative}")
    message(FATAL_ERROR "missing after install: ${relative}")
  endif()
endforeach()
file(READ "${PREFIX}/share/icons/hicolor/256x256/apps/quorvel.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the installed icon is not a PNG (${signature})")
endif()
file(STRINGS "${PREFIX}/share/applications/quorvel.desktop" entry)
foreach(line "Exec=quorvel" "Icon=quorvel" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
