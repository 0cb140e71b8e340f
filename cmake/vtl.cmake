# Helpers that give every deliverable the same shape: a shared object named
# after the deliverable, hidden internals, symbolic binding, in the common
# output folder. The sources are also kept as an object library so that the
# deliverable's test executable and fuzz target can link its internals.

# vtl_deliverable(NAME SOURCES... [LINKS libs...])
function(vtl_deliverable name)
  cmake_parse_arguments(D "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name}_obj OBJECT ${D_SOURCES})
  target_include_directories(${name}_obj PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_obj PUBLIC ${D_LINKS})
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
  target_link_libraries(${name} PUBLIC ${D_LINKS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name})
endfunction()

# vtl_filter(NAME SOURCES... [LINKS libs...]): a filter deliverable; the
# filter framework is compiled into each one with its own module state.
function(vtl_filter name)
  cmake_parse_arguments(F "" "" "SOURCES;LINKS" ${ARGN})
  vtl_deliverable(${name} SOURCES ${F_SOURCES} LINKS vtlfilter VTLIMAGE vtlplatform ${F_LINKS})
endfunction()

# vtl_test(NAME SOURCES... LINKS libs...): one GoogleTest executable.
function(vtl_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS} vtltestsupport GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VTL_BIN=${VTL_OUT};VTL_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()
