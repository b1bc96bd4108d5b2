# The native programs the Windows tree runs while it builds: make-default-skin (draws the
# toolkit's default skin) and orvu-exe-pack (packs the shipped program). The Windows tree
# builds them with the host's compilers as the small native project tools/host, in
# build/<tree>/host-tools. Set ORVU_HOST_C_COMPILER and ORVU_HOST_CXX_COMPILER to use other
# host compilers.
include(ExternalProject)
set(ORVU_HOST_C_COMPILER cc CACHE STRING "C compiler for native build tools")
set(ORVU_HOST_CXX_COMPILER c++ CACHE STRING "C++ compiler for native build tools")
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
set(ORVU_SKIN_GENERATOR ${host_tools_dir}/make-default-skin)
set(ORVU_EXE_PACK ${host_tools_dir}/orvu-exe-pack)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_C_COMPILER=${ORVU_HOST_C_COMPILER}
             -DCMAKE_CXX_COMPILER=${ORVU_HOST_CXX_COMPILER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools_dir} --target make-default-skin orvu-exe-pack
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVU_SKIN_GENERATOR} ${ORVU_EXE_PACK}
)

# Release builds of a shipped program are packed: it carries its image compressed and
# unpacks it in memory when it starts, which more than halves it. The program as linked
# stays beside it as <name>.unpacked.exe (for adding resources, then packing again).
#   orvu_pack_program(target CAPTION text)   text: the caption of the unpacker's message box
option(ORVU_PACK_PROGRAM "Pack the shipped program in Release builds" ON)
function(orvu_pack_program target)
  cmake_parse_arguments(ARG "" "CAPTION" "" ${ARGN})
  if(NOT ORVU_PACK_PROGRAM OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  add_dependencies(${target} host_tools exe_unpacker)
  # A new unpacker or packer links and packs the program again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_OBJECTS:exe_unpacker> ${ORVU_EXE_PACK})
  # The program is linked into the current binary folder under the target's name.
  set(unpacked "${CMAKE_CURRENT_BINARY_DIR}/${target}.unpacked.exe")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${unpacked}
    COMMAND ${ORVU_EXE_PACK} --unpacker $<TARGET_OBJECTS:exe_unpacker> --caption ${ARG_CAPTION}
            ${unpacked} $<TARGET_FILE:${target}>
    BYPRODUCTS ${unpacked}
    VERBATIM)
endfunction()
