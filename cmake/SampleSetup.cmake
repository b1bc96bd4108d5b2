# The sample setup, built as a release engineer builds one: orvu-setup-builder (the native
# one of cmake/HostTools.cmake) makes engine/setup.exe of the prebuilt setup program
# (engine/, target setup_program) and the sample's setup data, with the product package
# setup.dat holding the sample player's files beside it. The target "setup" builds both.
#
# Included at the end of the top CMakeLists.txt of the Windows tree, when every target
# exists. The stand-in programs are found by the file names they are built as, whatever
# their targets are called:
#   ORVU.exe           -> member "ORVU.exe" of setup.dat
#   orvu_menu32.dll    -> member "System\orvu_menu32.dll" of setup.dat
#   orvu_menu64.dll    -> member "System\orvu_menu64.dll" of setup.dat (the file of the
#                         custom target standin_orvu_menu64 when the 64-bit compiler made
#                         it, else a copy of the 32-bit library)
#   downloader.exe     -> member "downloader.exe" of the SETUP resource
# Install.xml names them all: the builder refuses to build while one is missing. The other
# files of setup.dat are written by setup-data/product/make-sample-product.sh at build time.

if(NOT TARGET setup_program)
  return()
endif()

# Every executable and library target below DIR, appended to the list named by OUT.
function(orvu_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvu_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The file name a binary target is built as: prefix, output name and suffix.
function(orvu_target_file_name target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(default_prefix "")
    set(default_suffix "${CMAKE_EXECUTABLE_SUFFIX}")
  elseif(type STREQUAL "SHARED_LIBRARY")
    set(default_prefix "${CMAKE_SHARED_LIBRARY_PREFIX}")
    set(default_suffix "${CMAKE_SHARED_LIBRARY_SUFFIX}")
  elseif(type STREQUAL "MODULE_LIBRARY")
    set(default_prefix "${CMAKE_SHARED_MODULE_PREFIX}")
    set(default_suffix "${CMAKE_SHARED_MODULE_SUFFIX}")
  else()
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(prefix STREQUAL "prefix-NOTFOUND")
    set(prefix "${default_prefix}")
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(suffix STREQUAL "suffix-NOTFOUND")
    set(suffix "${default_suffix}")
  endif()
  set(${out} "${prefix}${name}${suffix}" PARENT_SCOPE)
endfunction()

orvu_collect_targets("${CMAKE_SOURCE_DIR}" all_targets)
set(sample_standins "")      # member;target;file triples for setup.dat
set(setup_data_programs "")  # files that join the setup data
set(setup_data_targets "")
foreach(target IN LISTS all_targets)
  orvu_target_file_name(${target} file_name)
  string(TOLOWER "${file_name}" file_name)
  if(file_name STREQUAL "orvu.exe")
    list(APPEND sample_standins "ORVU.exe" ${target} "$<TARGET_FILE:${target}>")
  elseif(file_name STREQUAL "orvu_menu32.dll")
    list(APPEND sample_standins "System/orvu_menu32.dll" ${target} "$<TARGET_FILE:${target}>")
  elseif(file_name STREQUAL "orvu_menu64.dll")
    list(APPEND sample_standins "System/orvu_menu64.dll" ${target} "$<TARGET_FILE:${target}>")
  elseif(file_name STREQUAL "downloader.exe")
    # The partner's program travels in the setup data (SETUP resource).
    list(APPEND setup_data_programs "$<TARGET_FILE:${target}>")
    list(APPEND setup_data_targets ${target})
    message(STATUS "Sample setup: downloader.exe from target ${target}")
  endif()
endforeach()

# The 64-bit menu library needs the x86-64 compiler: stand-ins/ builds it with a custom
# command when that compiler exists, as orvu_menu64.dll in its binary folder. Without it
# the 32-bit library takes its place, so that the member Install.xml names exists.
list(FIND sample_standins "System/orvu_menu64.dll" menu64)
if(menu64 EQUAL -1 AND TARGET standin_orvu_menu64)
  get_target_property(menu64_dir standin_orvu_menu64 BINARY_DIR)
  list(APPEND sample_standins "System/orvu_menu64.dll" standin_orvu_menu64 "${menu64_dir}/orvu_menu64.dll")
  set(menu64 0)
endif()
list(FIND sample_standins "System/orvu_menu32.dll" menu32)
if(menu64 EQUAL -1 AND NOT menu32 EQUAL -1)
  math(EXPR menu32_next "${menu32} + 1")
  list(SUBLIST sample_standins ${menu32_next} 2 menu32_build)
  list(APPEND sample_standins "System/orvu_menu64.dll" ${menu32_build})
endif()

# The product tree: the generated files, then the stand-in programs copied in.
set(sample_tree "${CMAKE_BINARY_DIR}/sample-product")
set(sample_package "${CMAKE_BINARY_DIR}/engine/setup.dat")  # setup.exe reads the .dat of its own name
set(sample_generator "${CMAKE_SOURCE_DIR}/setup-data/product/make-sample-product.sh")
set(copy_commands "")
set(copy_depends "")
while(sample_standins)
  list(POP_FRONT sample_standins member target file)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${sample_tree}/${member}")
  list(APPEND copy_depends ${target} "${file}")
  message(STATUS "Sample setup: ${member} from target ${target}")
endwhile()

# The setup data as the builder takes it: the top of ORVU_SETUP_DATA (which also holds the
# generator scripts and tests, in subfolders the builder leaves alone) with the partner's
# program added. Globbed, so that a file added to the setup data is noticed by the next build.
file(GLOB setup_data_files LIST_DIRECTORIES false CONFIGURE_DEPENDS
  "${ORVU_SETUP_DATA}/*.xml" "${ORVU_SETUP_DATA}/*.lng" "${ORVU_SETUP_DATA}/*.rtf" "${ORVU_SETUP_DATA}/*.png"
  "${ORVU_SETUP_DATA}/*.exe" "${ORVU_SETUP_DATA}/*.ico")
set(staged_setup_data "${CMAKE_BINARY_DIR}/sample-setup-data")

add_custom_command(OUTPUT "${ORVU_SETUP_EXE}" "${sample_package}"
  COMMAND bash "${sample_generator}" "${sample_tree}"
  ${copy_commands}
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${staged_setup_data}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${staged_setup_data}"
  COMMAND ${CMAKE_COMMAND} -E copy ${setup_data_files} ${setup_data_programs} "${staged_setup_data}/"
  COMMAND ${ORVU_SETUP_BUILDER_TOOL} build "${staged_setup_data}" "${sample_tree}"
          --program $<TARGET_FILE:setup_program> -o "${ORVU_SETUP_EXE}"
  DEPENDS "${sample_generator}" host_tools ${ORVU_SETUP_BUILDER_TOOL} setup_program ${copy_depends}
          ${setup_data_files} ${setup_data_targets} ${setup_data_programs}
  COMMENT "Building the sample setup.exe and setup.dat with orvu-setup-builder"
  VERBATIM)
add_custom_target(setup ALL DEPENDS "${ORVU_SETUP_EXE}" "${sample_package}")
