# trovix_library(NAME DIR [DEPS...]): a static library of every .cpp below DIR (not recursing into
# folders that have a CMakeLists.txt of their own). Headers are included from the project root,
# e.g. #include "util/Kxutils.h".
function(trovix_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    # A folder that has no code yet still gives a library so that the layers above can link it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# trovix_test(NAME DEPS...): one GoogleTest program from every *_test.cpp in the current folder,
# registered as one CTest test. Fixture folders sit beside the tests; TROVIX_FIXTURES points at them.
function(trovix_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TROVIX_TEST_OUTPUT_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TROVIX_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    TROVIX_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Each test program gets a runtime folder of its own: the window sockets of the programs that run at the
  # same time would otherwise all be peers of each other, and a busy one slows every cross-process post.
  set(runtime ${CMAKE_BINARY_DIR}/runtime/${name})
  file(MAKE_DIRECTORY ${runtime})
  file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # And a cache folder of its own, where the engine keeps its downloads: never the user's.
  set(cache ${CMAKE_BINARY_DIR}/cache/${name})
  file(MAKE_DIRECTORY ${cache})
  # And a home of its own: what the program keeps for the user (an update that nothing takes goes to the download
  # folder that the home's user-dirs file names, else ~/Downloads) never lands in the home of whoever runs the tests.
  set(home ${CMAKE_BINARY_DIR}/home/${name})
  file(MAKE_DIRECTORY ${home})
  set(environment QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${runtime} XDG_CACHE_HOME=${cache} HOME=${home}
      XDG_CONFIG_HOME=${home}/.config ${TROVIX_SANITIZER_ENVIRONMENT})
  if(TROVIX_TEST_FONTCONFIG)
    list(APPEND environment FONTCONFIG_FILE=${TROVIX_TEST_FONTCONFIG})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
