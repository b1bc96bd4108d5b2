# make-default-skin: draws the toolkit's default skin and writes it as a component
# description. Included by tools/CMakeLists.txt (native tree) and by tools/host (the
# native build that the Windows tree runs to embed the skin).
add_executable(make-default-skin
  ${CMAKE_CURRENT_LIST_DIR}/make-default-skin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSkinTool.Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSkinTool.Skin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSkinTool.Textures.cpp
)
target_include_directories(make-default-skin PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(make-default-skin PRIVATE toolkit_formats)
