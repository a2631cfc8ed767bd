# Fails when a source file under SOURCE_DIR includes a header of a layer above
# its own, or of a sibling subsystem, and when platform or core includes a Qt
# Widgets header by its module's path (one named alone is not found there, as
# those layers do not link Qt Widgets). The layers, from the bottom: platform,
# core, widgets, the subsystems (tiles, canvas, settings), window. Run by the
# build.
cmake_minimum_required(VERSION 3.25)

set(allowed_platform platform)
set(allowed_core platform core)
set(allowed_widgets platform core widgets)
set(allowed_tiles platform core widgets tiles)
set(allowed_canvas platform core widgets canvas)
set(allowed_settings platform core widgets settings)
set(allowed_window platform core widgets tiles canvas settings window)
set(layers platform core widgets tiles canvas settings window)
set(without_widgets platform core)

set(faults "")
foreach(layer IN LISTS layers)
  file(GLOB files ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([a-z]+)/[^\"]*\"" included "${line}")
      set(target_layer ${CMAKE_MATCH_1})
      if(target_layer IN_LIST layers AND NOT target_layer IN_LIST allowed_${layer})
        string(REPLACE ";" ", " below "${allowed_${layer}}")
        string(APPEND faults "\n  ${shown} includes ${included}: ${layer} may include only ${below}")
      endif()
    endforeach()
    if(layer IN_LIST without_widgets)
      file(STRINGS ${file} widget_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]QtWidgets/")
      foreach(line IN LISTS widget_includes)
        string(REGEX MATCH "[<\"]QtWidgets/[^>\"]*[>\"]" included "${line}")
        string(APPEND faults "\n  ${shown} includes ${included}: ${layer} knows no widgets")
      endforeach()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that point up the layers:${faults}")
endif()
