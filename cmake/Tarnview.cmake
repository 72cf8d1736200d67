# tarnview_add_gtest(<name> SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest program and registers it with CTest as one test, so
# that suite fixtures (generated media, say) are made once per program. The test
# main gives every run its own HOME and XDG folders, a fixed TZ and headless
# Qt and SDL drivers, so no test touches the real user's files.
function(tarnview_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarnview_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TARNVIEW_BIN_DIR="${TARNVIEW_BIN_DIR}"
    TARNVIEW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# tarnview_add_module_logger(<target> <name>)
# Gives a shared library its own logger, named when the library loads.
function(tarnview_add_module_logger target name)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/base/module_logger.cpp)
  target_compile_definitions(${target} PRIVATE MODULE_LOG_NAME="${name}")
  target_link_libraries(${target} PRIVATE tarnview_base)
endfunction()

# tarnview_program_test(<name> SOURCES <files...> [LIBS <targets...>])
# A test program of the Tarnview program that runs from a program folder of
# its own (build/tests/<name>), where the engine finds the plug-ins and the
# program its data, as build/bin/tarnview does beside itself.
function(tarnview_program_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  tarnview_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  set(folder ${CMAKE_BINARY_DIR}/tests/${name})
  file(MAKE_DIRECTORY ${folder})
  foreach(item libfenu_qelt.so libfenu_ulko.so libfenu_asfavi.so libfenu_krel.so
               Language Theme Player.ini RecordCof.ini UIStyle.ini LOG.INI)
    file(CREATE_LINK ${TARNVIEW_BIN_DIR}/${item} ${folder}/${item} SYMBOLIC)
  endforeach()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  add_dependencies(${name} fenu_qelt fenu_ulko fenu_asfavi fenu_krel
    tarnview_theme_files tarnview_core_data)
endfunction()

# tarnview_library_mode(<target>)
# Gives a shared library mode 0755 whatever the umask of the build: the
# engine refuses to load a plug-in that its group or others may write.
function(tarnview_library_mode target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND chmod 0755 $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
