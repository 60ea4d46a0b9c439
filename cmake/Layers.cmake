# zr_add_library(<target> <folder> [DEPS <targets...>])
# Builds every .cpp below <folder> into one library, static or shared as ZR_LIBRARY_TYPE says
# (CMakeLists.txt's ZR_SHARED_ENGINE; a `programs/` folder holds program
# entries and is left out), compiled in unity batches (cmake/Unity.cmake). The source root is the include root,
# so headers are included by their path ("zozorev/core/KXFile.h"). A folder with no sources yet
# still gives a target that carries the include path and the dependencies.
function(zr_add_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  list(FILTER sources EXCLUDE REGEX "/${folder}/programs/")
  if(sources)
    add_library(${target} ${ZR_LIBRARY_TYPE} ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    zr_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
