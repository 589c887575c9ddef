# Registers each test function of a Qt Test executable as a CTest test of its
# own, "<target>:<function>", so each runs in a process of its own: no
# process holds more than one function against Qt Test's watchdog, and ctest
# runs the functions side by side. Functions named in SPLIT_ROWS run one
# process per data row, "<target>:<function>:<row>". PROCESSORS tells ctest
# how many processors each of its processes keeps busy.
#
# The names come from the built executable itself (-functions, -datatags),
# read after each build into <target>_functions.cmake, which ctest reads.

set(WQ_QT_TEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/qt_test_list.cmake)

# wq_add_qt_test(target ENVIRONMENT var=value... [SPLIT_ROWS function...] [PROCESSORS n])
function(wq_add_qt_test target)
  cmake_parse_arguments(Q "" "PROCESSORS" "ENVIRONMENT;SPLIT_ROWS" ${ARGN})
  if(NOT Q_PROCESSORS)
    set(Q_PROCESSORS 1)
  endif()
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/qt_tests)
  set(_list ${_dir}/${target}_functions.cmake)
  set(_include ${_dir}/${target}_include.cmake)
  string(REPLACE ";" "," _split "${Q_SPLIT_ROWS}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${_list} "-DSPLIT_ROWS=${_split}"
            -P ${WQ_QT_TEST_LIST_SCRIPT}
    BYPRODUCTS ${_list}
    VERBATIM)
  # A test skipped at its initTestCase skips every process of it.
  file(WRITE ${_include}.in "\
set(_target [==[${target}]==])
set(_exe [==[$<TARGET_FILE:${target}>]==])
set(_env [==[${Q_ENVIRONMENT}]==])
if(EXISTS [==[${_list}]==])
  include([==[${_list}]==])
  foreach(_case IN LISTS _cases)
    add_test(\"\${_target}:\${_case}\" \"\${_exe}\" \"\${_case}\")
    set_tests_properties(\"\${_target}:\${_case}\" PROPERTIES ENVIRONMENT \"\${_env}\" PROCESSORS ${Q_PROCESSORS}
                         SKIP_REGULAR_EXPRESSION [==[SKIP +: [A-Za-z0-9_]+::initTestCase\\(\\)]==])
  endforeach()
else()
  add_test(\"\${_target}_NOT_BUILT\" \"\${_target}_NOT_BUILT\")
endif()
")
  file(GENERATE OUTPUT ${_include} INPUT ${_include}.in)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
