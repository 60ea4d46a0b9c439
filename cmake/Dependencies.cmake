# The system libraries the engine stands on, gathered in one interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer)
pkg_check_modules(SDL_TTF REQUIRED IMPORTED_TARGET SDL_ttf)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile vorbisenc)
# Highway, the portable SIMD library with run-time dispatch: only the renderer's pixel kernels
# use it (linked in CMakeLists.txt), so that no other file's flags change with it.
pkg_check_modules(HWY REQUIRED IMPORTED_TARGET libhwy)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)

add_library(zr_platform INTERFACE)
target_link_libraries(zr_platform INTERFACE
  PkgConfig::SDL_MIXER PkgConfig::SDL_TTF PkgConfig::SDL
  PkgConfig::THEORA PkgConfig::VORBIS PkgConfig::OGG
  ZLIB::ZLIB BZip2::BZip2 JPEG::JPEG Threads::Threads)
