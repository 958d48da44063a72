# One library per top-level folder of src/, built from every source below it,
# so a dependency that points the wrong way fails to link.
function(talvik_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  # A folder under tests/ also holds its test files and may hold the main of
  # a small program around the library: neither belongs in the library.
  list(FILTER sources EXCLUDE REGEX "(_test\\.cpp|/main\\.cpp)$")
  set(includes ${CMAKE_SOURCE_DIR}/src)
  if(folder MATCHES "tests/")
    list(APPEND includes ${CMAKE_SOURCE_DIR}/tests)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${includes})
  target_link_libraries(${name} ${scope} ${ARGN})
  if(TALVIK_SANITIZE AND sources AND folder MATCHES "tests/")
    # The test peer and the tests' support are test code, compiled as the
    # test programs are under the sanitizers (below): the peer's tables
    # took a fifth of the sanitizer build optimised and checked.
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
endfunction()

# One test program per folder of tests/ and kind: files ending in
# "_render_test.cpp" need an OpenGL context, "_e2e_test.cpp" run whole
# processes, everything else is a plain unit test.
# A program that alone would come near the time limit of one test on a
# small loaded machine runs in parts, each a ctest test of its own beside the
# others (with TALVIK_WHOLE_TEST_PROGRAMS):
# PARTS "KIND|NAME|FILTER[|SECONDS]"... the tests FILTER picks (a GoogleTest
# filter) of that kind's program as <program>_NAME, with a time limit of
# their own when SECONDS is given; SHARDS "KIND|N" the program's other tests
# in N shards of about as many tests each, <program>_1 ... <program>_N.
function(talvik_tests folder)
  cmake_parse_arguments(T "" "" "LIBS;PARTS;SHARDS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  set(unit ${all})
  foreach(kind render e2e)
    set(${kind}_files "")
    foreach(f ${all})
      if(f MATCHES "_${kind}_test\\.cpp$")
        list(APPEND ${kind}_files ${f})
        list(REMOVE_ITEM unit ${f})
      endif()
    endforeach()
  endforeach()
  string(REPLACE "/" "_" stem ${folder})
  foreach(kind unit render e2e)
    if(kind STREQUAL "unit")
      set(files ${unit})
    else()
      set(files ${${kind}_files})
    endif()
    if(NOT files)
      continue()
    endif()
    if(kind STREQUAL "render" AND NOT TALVIK_GRAPHICS_TESTS)
      continue()
    endif()
    set(target talvik_${stem}_${kind}_tests)
    add_executable(${target} ${files})
    target_link_libraries(${target} PRIVATE ${T_LIBS} talvik_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Test files share their heaviest headers (GoogleTest, the client's
    # model): compiled eight to a unit they cost about a third of the
    # compiler's time. A file's helpers in its anonymous namespace share the
    # unit with seven other files, so their names must differ; and the
    # unit's files are no headers, though GCC's linkage warning thinks so.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    if(TALVIK_SANITIZE)
      # The table-driven tests are the slowest files to compile, and their
      # run is short: under the sanitizers they are not optimised at all.
      # The undefined-behaviour checks stay on the code under test; in the
      # test files' own code they cost more than a third of the build for
      # arithmetic on literals. AddressSanitizer stays everywhere.
      target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
    endif()
    # The test environment goes in front of the command line: an ENVIRONMENT
    # property with several variables loses all but the first on its way
    # through test discovery.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${TALVIK_TEST_ENV})
    if(TALVIK_WHOLE_TEST_PROGRAMS)
      set(names "")
      set(taken "")
      foreach(part ${T_PARTS})
        string(REPLACE "|" ";" fields "${part}")
        list(GET fields 0 part_kind)
        list(GET fields 1 part_name)
        list(GET fields 2 part_filter)
        if(part_kind STREQUAL kind)
          add_test(NAME ${target}_${part_name} COMMAND ${target} --gtest_filter=${part_filter}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
          list(APPEND taken ${part_filter})
          list(LENGTH fields field_count)
          if(field_count GREATER 3)
            list(GET fields 3 part_seconds)
            # The longest start first, so none is left to run alone at the end.
            set_tests_properties(${target}_${part_name} PROPERTIES TIMEOUT ${part_seconds} COST ${part_seconds})
          endif()
          list(APPEND names ${target}_${part_name})
        endif()
      endforeach()
      set(rest "")
      if(taken)
        string(REPLACE ";" ":" rest "--gtest_filter=-${taken}")
      endif()
      set(shards 1)
      foreach(entry ${T_SHARDS})
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 shard_kind)
        if(shard_kind STREQUAL kind)
          list(GET fields 1 shards)
        endif()
      endforeach()
      if(shards GREATER 1)
        foreach(shard RANGE 1 ${shards})
          math(EXPR index "${shard} - 1")
          add_test(NAME ${target}_${shard} COMMAND ${target} ${rest} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
          set_tests_properties(${target}_${shard} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
          list(APPEND names ${target}_${shard})
        endforeach()
      else()
        add_test(NAME ${target} COMMAND ${target} ${rest} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
        list(APPEND names ${target})
      endif()
      set_tests_properties(${names} PROPERTIES LABELS ${kind})
      if(kind STREQUAL "e2e")
        # The end-to-end program plays whole roads of the core one after
        # another; under the sanitizers with software drawing they outlast
        # the default limit of one test.
        foreach(name ${names})
          get_test_property(${name} TIMEOUT seconds)
          if(NOT seconds)
            set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST 1800)
          endif()
        endforeach()
      endif()
    else()
      gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES LABELS ${kind}
        DISCOVERY_TIMEOUT 60)
    endif()
  endforeach()
endfunction()
