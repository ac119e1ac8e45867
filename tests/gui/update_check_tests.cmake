# The update library stand-ins and the update check's own tests.
add_library(morvel_test_update MODULE ${CMAKE_CURRENT_LIST_DIR}/UpdateStub.cpp)
set_target_properties(morvel_test_update PROPERTIES PREFIX "" OUTPUT_NAME update
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/update-stub)
add_library(morvel_test_update_without_entry MODULE
  ${CMAKE_CURRENT_LIST_DIR}/UpdateStubWithoutEntry.cpp)
set_target_properties(morvel_test_update_without_entry PROPERTIES PREFIX "" OUTPUT_NAME update
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/update-stub-without-entry)

add_executable(update_check_tests ${CMAKE_CURRENT_LIST_DIR}/UpdateCheckTest.cpp
  ${PROJECT_SOURCE_DIR}/src/gui/window/UpdateCheck.cpp)
target_link_libraries(update_check_tests PRIVATE morvel_test_support ${CMAKE_DL_LIBS})
target_compile_definitions(update_check_tests PRIVATE
  MORVEL_UPDATE_STUB="$<TARGET_FILE:morvel_test_update>"
  MORVEL_UPDATE_STUB_WITHOUT_ENTRY="$<TARGET_FILE:morvel_test_update_without_entry>")
add_dependencies(update_check_tests morvel_test_update morvel_test_update_without_entry)
add_test(NAME update_check_tests COMMAND update_check_tests)
set_tests_properties(update_check_tests PROPERTIES LABELS window
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
