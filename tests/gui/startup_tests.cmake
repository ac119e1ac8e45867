# The settings file, the start-up sequence and the version check through the real main window,
# with the stand-in update libraries of update_check_tests.cmake.
if(NOT TARGET morvel_gui_window) # a build without the window program
  return()
endif()

add_executable(startup_tests
  ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestPhotos.cpp
)
target_include_directories(startup_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(startup_tests PRIVATE morvel_gui_window morvel_core GTest::gtest Qt6::Widgets
  Qt6::Test)
target_compile_definitions(startup_tests PRIVATE
  MORVEL_UPDATE_STUB="$<TARGET_FILE:morvel_test_update>"
  MORVEL_UPDATE_STUB_WITHOUT_ENTRY="$<TARGET_FILE:morvel_test_update_without_entry>")
add_dependencies(startup_tests morvel_test_update morvel_test_update_without_entry)
add_test(NAME startup_tests COMMAND startup_tests)
set_tests_properties(startup_tests PROPERTIES
  LABELS window
  ENVIRONMENT QT_QPA_PLATFORM=offscreen
  TIMEOUT 600)
