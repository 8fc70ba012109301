# SPDX-License-Identifier: MIT
# crosschart_test(NAME SOURCES a.cpp b.cpp LIBS cc_x cc_y [LABELS postgres] [OWN_MAIN]
#                 [RESOURCE_LOCK name])
# One GoogleTest executable, run by ctest under the offscreen Qt platform so that GUI
# tests need no display, and with a configuration folder of the build's, so that no test
# reads the user's aliases or writes the user's settings.
function(crosschart_test name)
  cmake_parse_arguments(T "OWN_MAIN" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE cc_testmain)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;CROSSCHART_SOURCE_DIR=${PROJECT_SOURCE_DIR};CROSSCHART_BINARY_DIR=${CMAKE_BINARY_DIR};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config"
    TIMEOUT 600)
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
