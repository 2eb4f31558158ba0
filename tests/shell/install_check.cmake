# Installs the build into a throwaway prefix and checks that the program,
# its desktop entry and its icon land where the desktop looks for them.
# cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/tillora share/applications/tillora.desktop
             share/icons/hicolor/scalable/apps/tillora.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/tillora.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=VLQ Tillora" "Exec=tillora"
             "Icon=tillora" "StartupWMClass=Tillora")
  list(FIND entry "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks: ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed: program, desktop entry and icon")
