# vz_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder; the folder itself is the include root,
# so headers are included as "<folder-name>/Header.h" from the parent.
function(vz_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# vz_test(<name> SOURCES ... LIBS ...)
# One GoogleTest executable per folder, registered with CTest.
function(vz_test name)
  if(NOT VZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vz_bench(<name> SOURCES ... LIBS ...): Google Benchmark programs, never tests.
function(vz_bench name)
  if(NOT VZ_BUILD_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# vz_use_kestrine_payload(<target>): a test or bench that starts the build tree's kestrine on the
# default payload; it gets their paths and the app's resource folder as definitions.
function(vz_use_kestrine_payload target)
  get_filename_component(assets "${VZ_DEFAULT_PAYLOAD_DIR}" DIRECTORY)
  get_filename_component(root "${assets}" DIRECTORY)
  target_compile_definitions(${target} PRIVATE
    KESTRINE_EXECUTABLE="$<TARGET_FILE:kestrine>" VZ_TEST_PAYLOAD_ROOT="${root}"
    VZ_APP_RESOURCE_ROOT="${CMAKE_BINARY_DIR}/share/vevozozu")
  add_dependencies(${target} kestrine vz_default_payload)
endfunction()
