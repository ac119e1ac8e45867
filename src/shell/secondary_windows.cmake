# The full-screen preview (TForm3) and the about box (TForm2): the secondary windows the main
# window opens.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(morvel_secondary_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PreviewCanvasFit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TForm3.h
  ${CMAKE_CURRENT_LIST_DIR}/TForm3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutBoxLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutBoxPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TForm2.h
  ${CMAKE_CURRENT_LIST_DIR}/TForm2.cpp
)
set_target_properties(morvel_secondary_windows PROPERTIES AUTOMOC ON)
target_link_libraries(morvel_secondary_windows PUBLIC morvel_core Qt6::Widgets)
