# The setup builder's units, shared by tools/CMakeLists.txt (native and Windows trees) and
# tools/host (the native build the Windows tree runs while it builds setup.exe).
#   setuptool     programs (PE32), their resources, icons, version information and the
#                 install script's Components: portable readers and writers (the fuzz tree
#                 builds them for the PE fuzzer)
#   packtool      orvu-pack's units: arguments, console, member names, sources, packing
#   setupbuilder  the builder's commands; orvu-setup-builder is its program
add_library(setuptool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.PEImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.VersionInfo.cpp
)
target_include_directories(setuptool PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(setuptool PUBLIC engine_script package)
if(ORVU_FUZZ)
  return()
endif()

add_library(packtool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackTool.Verify.cpp
)
target_include_directories(packtool PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(packtool PUBLIC package)

add_library(setupbuilder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.Commands.cpp
)
target_link_libraries(setupbuilder PUBLIC setuptool packtool)

add_executable(orvu-setup-builder ${CMAKE_CURRENT_LIST_DIR}/orvu-setup-builder.cpp)
target_link_libraries(orvu-setup-builder PRIVATE setupbuilder)
