# The unity build: the compiler spends most of a compile parsing the project's headers and
# instantiating their templates, so the libraries, the test programs and the benchmarks' support
# compile their sources a folder at a time, each batch one translation unit that does that work
# once (docs/build-times.md has the figures and the measurement that chose the batch size).
#
# A batch holds sources of one folder only, so that the names a source keeps to itself (anonymous
# namespaces, `static`) need only differ from those of the other sources of its folder. With the
# default batch size every folder of today is one batch, so such a name defined twice in a folder
# fails the build at once. -DZR_UNITY=OFF compiles every source on its own, and a smaller
# -DZR_UNITY_BATCH rebuilds less after an edit (at 8, a clean build costs twice the CPU time); a
# source that cannot share a translation unit sets SKIP_UNITY_BUILD_INCLUSION, with a comment
# saying why.
option(ZR_UNITY "Compile the sources in batches of one folder each (unity build)" ON)
set(ZR_UNITY_BATCH 64 CACHE STRING "The most sources of one folder compiled as one translation unit")
# The test programs' sources are long runs of assertions, a build's heaviest units. Under the
# sanitizers or with debug information a whole folder of them took up to 5.2 GB to compile (the
# plain build's largest, 1.3 GB), so there a folder of tests is split into batches of at most 20
# sources (two for the largest folders), which about halves the peak; cmake/Jobs.cmake bounds the
# jobs by that peak. -DZR_UNITY_TEST_BATCH chooses another size.
if(NOT DEFINED ZR_UNITY_TEST_BATCH)
  if(ZR_SANITIZE OR ZR_FUZZ OR CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    set(ZR_UNITY_TEST_BATCH 20)
  else()
    set(ZR_UNITY_TEST_BATCH ${ZR_UNITY_BATCH})
  endif()
endif()

# zr_unity(<target> [BATCH <n>]): compiles the target's C++ sources in batches of at most n
# (ZR_UNITY_BATCH by default), each batch from one folder, the folder's sources (in name order)
# shared out evenly among its batches.
function(zr_unity target)
  if(NOT ZR_UNITY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "BATCH" "" ${ARGN})
  set(batch_size ${ZR_UNITY_BATCH})
  if(ARG_BATCH)
    set(batch_size ${ARG_BATCH})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders "")
  foreach(src ${sources})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT path MATCHES "\\.cpp$" OR skip)
      continue()
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH folder_id ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder_id}" folder_id)
    list(APPEND folders ${folder_id})
    list(APPEND in_${folder_id} ${path})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder_id ${folders})
    list(SORT in_${folder_id})
    list(LENGTH in_${folder_id} count)
    math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
    set(index 0)
    foreach(path ${in_${folder_id}})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties(${path} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP ${folder_id}_${batch})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes a source included by its batch for a header, and then warns of each class of the
  # source that uses the source's anonymous namespace, as it would in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
