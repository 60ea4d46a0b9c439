# How many compiles and links a build runs at once: as many as the machine has processors, but no
# more than its free memory holds. A compile of a folder's batch takes far more memory under the
# sanitizers or with debug information than in the plain Release build (ZR_UNIT_PEAK_MB below has
# the largest unit's measured peak for each), and too many of them at once had the kernel kill
# the compiler. The figures are taken when the build folder is configured (every script configures
# before it builds), from MemAvailable in /proc/meminfo; Ninja holds the compiles and the links to
# them with two job pools, whatever its own -j.
#
# CMAKE_BUILD_PARALLEL_LEVEL, set when the build folder is configured, is the user's override: it
# sizes both pools as it stands. ZR_UNIT_PEAK_MB and ZR_LINK_PEAK_MB, given on the command line,
# replace the measured peaks.

# The largest unit's peak memory in MB, per configuration: measured with /usr/bin/time -v, one
# compile at a time, without the compiler cache (docs/working-on-it.md has the measurements).
if(ZR_SANITIZE OR ZR_FUZZ)
  set(zr_unit_peak 2000)
  set(zr_link_peak 1000)
  set(zr_kind "sanitized")
elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  set(zr_unit_peak 2000)
  set(zr_link_peak 1000)
  set(zr_kind "with debug information")
else()
  set(zr_unit_peak 1400)
  set(zr_link_peak 600)
  set(zr_kind "plain")
endif()
if(ZR_UNIT_PEAK_MB)
  set(zr_unit_peak ${ZR_UNIT_PEAK_MB})
endif()
if(ZR_LINK_PEAK_MB)
  set(zr_link_peak ${ZR_LINK_PEAK_MB})
endif()

# zr_jobs_for(<out> <peak MB>): the jobs of that peak that the processors and the free memory allow.
function(zr_jobs_for out peak)
  cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
  set(available "")
  if(EXISTS /proc/meminfo)
    file(STRINGS /proc/meminfo line REGEX "^MemAvailable:")
    if(line MATCHES "([0-9]+) kB")
      math(EXPR available "${CMAKE_MATCH_1} / 1024")
    endif()
  endif()
  if(available STREQUAL "")
    cmake_host_system_information(RESULT available QUERY AVAILABLE_PHYSICAL_MEMORY)
  endif()
  math(EXPR jobs "${available} / ${peak}")
  if(jobs GREATER processors)
    set(jobs ${processors})
  endif()
  if(jobs LESS 1)
    set(jobs 1)
  endif()
  set(${out} ${jobs} PARENT_SCOPE)
  set(zr_available_mb ${available} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL} AND "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(zr_compile_jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(zr_link_jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  message(STATUS "Jobs: ${zr_compile_jobs} compiles and links at once (CMAKE_BUILD_PARALLEL_LEVEL)")
else()
  zr_jobs_for(zr_compile_jobs ${zr_unit_peak})
  zr_jobs_for(zr_link_jobs ${zr_link_peak})
  message(STATUS "Jobs: ${zr_compile_jobs} compiles and ${zr_link_jobs} links at once "
    "(${zr_available_mb} MB free; a ${zr_kind} unit takes up to ${zr_unit_peak} MB, a link ${zr_link_peak} MB)")
endif()
set_property(GLOBAL PROPERTY JOB_POOLS zr_compile=${zr_compile_jobs} zr_link=${zr_link_jobs})
set(CMAKE_JOB_POOL_COMPILE zr_compile)
set(CMAKE_JOB_POOL_LINK zr_link)
