# Build helpers shared by every folder of the project.
#
# Sources are found by globbing, so adding a file to a folder needs no edit of
# its CMakeLists.txt. Files under a "tests" folder are never library sources.

# pos_glob(<out-var> <dir> <pattern>...): the files below the folder, less those
# of a subfolder with a CMakeLists.txt of its own (a library of its own, such as
# a heavy Qt module kept out of the folder's library).
function(pos_glob out dir)
  set(globs)
  foreach(pattern IN LISTS ARGN)
    list(APPEND globs ${dir}/${pattern})
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  set(kept)
  foreach(f IN LISTS files)
    set(theirs FALSE)
    foreach(list_file IN LISTS own)
      get_filename_component(sub ${list_file} DIRECTORY)
      string(FIND "${f}" "${sub}/" at)
      if(at EQUAL 0)
        set(theirs TRUE)
      endif()
    endforeach()
    if(NOT theirs)
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# pos_sources(<out-var> <dir>...): the .cpp files below the folders, tests and
# program entry points (main.cpp) left out.
function(pos_sources out)
  set(found)
  foreach(dir IN LISTS ARGN)
    pos_glob(files ${dir} *.cpp *.c)
    foreach(f IN LISTS files)
      if(NOT f MATCHES "/tests/" AND NOT f MATCHES "/main\\.cpp$")
        list(APPEND found ${f})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# pos_library(<name> SHARED|STATIC [DIRS dir...] [LINK lib...])
# A folder with no sources yet becomes an interface library, so that targets
# built against it already link; it turns into a real library with its first
# source file.
function(pos_library name kind)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  pos_sources(srcs ${ARG_DIRS})
  if(srcs)
    add_library(${name} ${kind} ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# pos_tests(<name> LINK lib...): one GoogleTest program from every .cpp file in
# a "tests" folder below the current folder, registered with CTest test by test.
# Tests find the checkout through POS_SOURCE_DIR (fixtures, db/ files).
# A build without tests (-DBUILD_TESTING=OFF, the build of scripts/run) makes none.
function(pos_tests name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  pos_glob(files ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  set(srcs)
  foreach(f IN LISTS files)
    if(f MATCHES "/tests/")
      list(APPEND srcs ${f})
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  # The tests' own code is not optimised in the sanitizer build: the code under
  # test keeps its -O1, and the test files, most of the build, compile in about
  # two thirds of the time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Test>:-O0>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*UnderEveryFault*:*UnderEveryDamagedField*:*UnderRandomDamage*"
    PROPERTIES ENVIRONMENT "POS_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # Their generated column damages one reply field per case and waits on no
  # late reply: it runs beside the rest, only with a longer time limit.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "*UnderEveryDamagedField*"
    PROPERTIES ENVIRONMENT "POS_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 900)
  # The road's property test: a few dozen whole sales under random damage
  # per driver.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "*UnderRandomDamage*"
    PROPERTIES ENVIRONMENT "POS_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 900)
  # The drivers' fault tables walk two whole sales per fault on a device model
  # with real serial and network timing: they run one at a time, so that a
  # loaded machine does not push their waits past the drivers' time limits.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "*UnderEveryFault*"
    PROPERTIES ENVIRONMENT "POS_SOURCE_DIR=${CMAKE_SOURCE_DIR}" RUN_SERIAL TRUE TIMEOUT 900)
endfunction()

# pos_program(<name> <main.cpp> LINK lib...): a program, once its entry point
# exists.
function(pos_program name main)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${main})
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
  endif()
endfunction()
