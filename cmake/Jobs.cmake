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

# The largest unit's peak memory in MB, per configuration, and a link's: measured with
# /usr/bin/time (scripts/unit-peak), without the compiler cache, on 2026-12-15 (docs/working-on-it.md
# has the figures). Under the sanitizers the largest unit measured is the scripts' tests as one
# batch (16 sources, 2.25 GB; the engine's 40 tests as one batch took 4.5 GB, so each of its two
# batches of 20 about half), each source alone (-DZR_UNITY=OFF) at most 0.8 GB (the humans'
# command rows); with debug information, a batch of 20 of the engine's tests, 1.5 GB; plain, the
# humans' tests as one batch, 1.3 GB. The largest link, a sanitized test program's, 1.1 GB, bounds
# the others'.
set(zr_link_peak 1200)
if(ZR_SANITIZE OR ZR_FUZZ)
  set(zr_kind "sanitized")
  if(ZR_UNITY)
    set(zr_unit_peak 2400)
  else()
    set(zr_unit_peak 900)
  endif()
elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  set(zr_kind "with debug information")
  set(zr_unit_peak 1600)
else()
  set(zr_kind "plain")
  set(zr_unit_peak 1400)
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
