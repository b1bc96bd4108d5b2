# The native programs the Windows tree runs while it builds: make-default-skin (draws the
# toolkit's default skin) and orvu-setup-builder (writes setup.exe from the prebuilt setup
# program). The Windows tree builds them with the host's compilers as the small native
# project tools/host, in build/<tree>/host-tools. Set ORVU_HOST_C_COMPILER and
# ORVU_HOST_CXX_COMPILER to use other host compilers.
include(ExternalProject)
set(ORVU_HOST_C_COMPILER cc CACHE STRING "C compiler for native build tools")
set(ORVU_HOST_CXX_COMPILER c++ CACHE STRING "C++ compiler for native build tools")
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
set(ORVU_SKIN_GENERATOR ${host_tools_dir}/make-default-skin)
set(ORVU_SETUP_BUILDER_TOOL ${host_tools_dir}/orvu-setup-builder)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_C_COMPILER=${ORVU_HOST_C_COMPILER}
             -DCMAKE_CXX_COMPILER=${ORVU_HOST_CXX_COMPILER}
             -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools_dir} --target make-default-skin orvu-setup-builder
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVU_SKIN_GENERATOR} ${ORVU_SETUP_BUILDER_TOOL}
)
# An installation holds the native builder beside the Windows one and the prebuilt program,
# so that a Linux host builds setups without Wine.
install(PROGRAMS ${ORVU_SETUP_BUILDER_TOOL} DESTINATION bin)
