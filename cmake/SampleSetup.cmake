# The sample setup: the program "setup.exe" with its "SETUP" resource (engine/) and, beside
# it, the product package "setup.dat" holding the sample player's files.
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
# A program without a target yet is simply left out, so the build works before the
# stand-ins exist; Install.xml then names members that the package lacks, which the
# installation reports as a missing file. The other files of setup.dat are written by
# setup-data/product/make-sample-product.sh at build time.

if(NOT TARGET setup OR NOT TARGET orvu-pack)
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
    set_property(TARGET setup APPEND PROPERTY ORVU_SETUP_MEMBERS "downloader.exe=$<TARGET_FILE:${target}>")
    set_property(TARGET setup APPEND PROPERTY ORVU_SETUP_FILES "$<TARGET_FILE:${target}>")
    add_dependencies(setup ${target})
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
# The program's own name with ".dat": setup.exe reads setup.dat.
get_target_property(setup_dir setup RUNTIME_OUTPUT_DIRECTORY)
if(NOT setup_dir)
  get_target_property(setup_dir setup BINARY_DIR)
endif()
get_target_property(setup_name setup OUTPUT_NAME)
if(NOT setup_name)
  set(setup_name setup)
endif()
set(sample_package "${setup_dir}/${setup_name}.dat")
set(sample_generator "${CMAKE_SOURCE_DIR}/setup-data/product/make-sample-product.sh")
set(copy_commands "")
set(copy_depends "")
while(sample_standins)
  list(POP_FRONT sample_standins member target file)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${sample_tree}/${member}")
  list(APPEND copy_depends ${target} "${file}")
  message(STATUS "Sample setup: ${member} from target ${target}")
endwhile()

add_custom_command(OUTPUT "${sample_package}"
  COMMAND bash "${sample_generator}" "${sample_tree}"
  ${copy_commands}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:orvu-pack> create "${sample_package}" "${sample_tree}"
  DEPENDS "${sample_generator}" orvu-pack ${copy_depends}
  COMMENT "Packing the sample product beside the setup program"
  VERBATIM)
add_custom_target(sample_setup ALL DEPENDS "${sample_package}")
add_dependencies(sample_setup setup)
