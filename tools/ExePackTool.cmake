# orvu-exe-pack: packs a linked 32-bit Windows program (uExePack.Packer.h). Included by
# tools/CMakeLists.txt (native tree, with its tests) and by tools/host (the native build the
# Windows tree runs to pack the shipped program). Needs ORVU_LZMA, the native liblzma.
add_library(exepack STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uExePack.Codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExePack.Decoder.c
  ${CMAKE_CURRENT_LIST_DIR}/uExePack.Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExePack.Packer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uExePack.UnpackerCode.cpp
)
target_include_directories(exepack PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(exepack PUBLIC foundation ${ORVU_LZMA})

add_executable(orvu-exe-pack ${CMAKE_CURRENT_LIST_DIR}/orvu-exe-pack.cpp)
target_link_libraries(orvu-exe-pack PRIVATE exepack)
