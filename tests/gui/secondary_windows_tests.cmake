# Tests of the full-screen preview and the about box: real widgets on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

foreach(suite PreviewWindowTest AboutBoxTest)
  add_executable(${suite}
    ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SecondaryWindowsTestMain.cpp
  )
  target_link_libraries(${suite} PRIVATE morvel_gui_about morvel_gui_fullscreen GTest::gtest Qt6::Widgets Qt6::Test)
  add_test(NAME ${suite} COMMAND ${suite})
  set_tests_properties(${suite} PROPERTIES
    LABELS window
    ENVIRONMENT QT_QPA_PLATFORM=offscreen
    TIMEOUT 600)
endforeach()
