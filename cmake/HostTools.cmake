# The native programs the Windows tree runs while it builds: make-default-skin (draws the
# toolkit's default skin) and make-version-resource (the setup program's version
# information from its install script). The Windows tree builds them with the host's
# compilers as the small native project tools/host, in build/<tree>/host-tools. Set
# ORVU_HOST_C_COMPILER and ORVU_HOST_CXX_COMPILER to use other host compilers.
include(ExternalProject)
set(ORVU_HOST_C_COMPILER cc CACHE STRING "C compiler for native build tools")
set(ORVU_HOST_CXX_COMPILER c++ CACHE STRING "C++ compiler for native build tools")
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
set(ORVU_SKIN_GENERATOR ${host_tools_dir}/make-default-skin)
set(ORVU_VERSION_RESOURCE_TOOL ${host_tools_dir}/make-version-resource)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_C_COMPILER=${ORVU_HOST_C_COMPILER}
             -DCMAKE_CXX_COMPILER=${ORVU_HOST_CXX_COMPILER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools_dir} --target make-default-skin make-version-resource
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVU_SKIN_GENERATOR} ${ORVU_VERSION_RESOURCE_TOOL}
)
