# Third-party libraries, all from Debian's packages (scripts/setup-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
if(TALVIK_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
# stb is header-only and ships without a pkg-config file on some releases.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
# Debian's libstb carries the implementations compiled once.
find_library(STB_LIBRARY stb REQUIRED)
