# Third-party libraries, all from Debian's packages (scripts/setup-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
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
# The compiler's own libbacktrace (libgcc-12-dev, part of build-essential):
# crash reports name the functions and source lines of the stack. Its header
# is copied out so that the compiler's private include folder stays out of
# every include path.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libbacktrace.a
  OUTPUT_VARIABLE BACKTRACE_LIBRARY OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(backtrace_dir "${BACKTRACE_LIBRARY}" DIRECTORY)
if(NOT IS_ABSOLUTE "${BACKTRACE_LIBRARY}" OR NOT EXISTS "${backtrace_dir}/include/backtrace.h")
  message(FATAL_ERROR "libbacktrace of the compiler not found (package libgcc-12-dev)")
endif()
configure_file(${backtrace_dir}/include/backtrace.h ${CMAKE_BINARY_DIR}/gcc-backtrace/backtrace.h COPYONLY)
configure_file(${backtrace_dir}/include/backtrace-supported.h ${CMAKE_BINARY_DIR}/gcc-backtrace/backtrace-supported.h COPYONLY)
add_library(GccBacktrace STATIC IMPORTED)
set_target_properties(GccBacktrace PROPERTIES
  IMPORTED_LOCATION ${BACKTRACE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/gcc-backtrace)
