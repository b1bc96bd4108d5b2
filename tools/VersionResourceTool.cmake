# make-version-resource: the setup program's version information from its install script
# (uSetupTool.VersionInfo.h). Included by tools/CMakeLists.txt (native tree, with its tests)
# and by tools/host (the native build the Windows tree runs while it builds the program).
add_library(setuptool STATIC ${CMAKE_CURRENT_LIST_DIR}/uSetupTool.VersionInfo.cpp)
target_include_directories(setuptool PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(setuptool PUBLIC engine_script)

add_executable(make-version-resource ${CMAKE_CURRENT_LIST_DIR}/make-version-resource.cpp)
target_link_libraries(make-version-resource PRIVATE setuptool)
