# The layer check (scripts/check_layers.py, the CTest test app_layers_check)
# reads the includes of the sources and, from the list written here when the
# configuration ends, each target's folder, sources and links as CMake holds
# them: one "target<TAB>kind<TAB>value" line per item.
function(tarnview_write_target_list file)
  set(lines "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      string(APPEND lines "${target}\tdir\t${folder}\n")
      foreach(property IN ITEMS SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        set(kind link)
        if(property STREQUAL "SOURCES")
          set(kind source)
        endif()
        get_target_property(values ${target} ${property})
        if(NOT values)
          continue()
        endif()
        foreach(value IN LISTS values)
          string(APPEND lines "${target}\t${kind}\t${value}\n")
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()

add_test(NAME app_layers_check
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
          ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layer_targets.txt)
add_test(NAME app_layers_check_test
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/check_layers_test.py)
# Written once every folder has made its targets.
cmake_language(DEFER CALL
  tarnview_write_target_list ${CMAKE_BINARY_DIR}/layer_targets.txt)
