# Writes the cases of a Qt Test executable for ctest: set(_cases ...), one
# entry per test function ("function"), or per data row for the functions
# in SPLIT_ROWS ("function:row").
# cmake -DEXE=<executable> -DOUT=<file> -DSPLIT_ROWS=<f1,f2,...> -P qt_test_list.cmake
cmake_minimum_required(VERSION 3.25)

function(list_of exe option out)
  # Listing runs no test; leaks at exit are not this step's to report.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                          ${exe} ${option}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe} ${option} failed (${rc}):\n${errors}")
  endif()
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" split "${SPLIT_ROWS}")
list_of(${EXE} -functions functions)
if(split)
  list_of(${EXE} -datatags tags)
endif()

set(cases "")
foreach(line IN LISTS functions)
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
    continue()
  endif()
  set(function ${CMAKE_MATCH_1})
  if(NOT function IN_LIST split)
    list(APPEND cases ${function})
    continue()
  endif()
  list(REMOVE_ITEM split ${function})
  set(rows "")
  foreach(tagLine IN LISTS tags)
    if(tagLine MATCHES "^[A-Za-z0-9_:]+ ${function} (.+)$")
      set(row "${CMAKE_MATCH_1}")
      # A row is named on the command line and in ctest's test name.
      if(NOT row MATCHES "^[A-Za-z0-9 ,._()'+-]+$")
        message(FATAL_ERROR "${EXE}: the row \"${row}\" of ${function} cannot be run by its name")
      endif()
      if(row IN_LIST rows)
        message(FATAL_ERROR "${EXE}: ${function} has two rows named \"${row}\"")
      endif()
      list(APPEND rows "${row}")
      list(APPEND cases "${function}:${row}")
    endif()
  endforeach()
  if(NOT rows)
    message(FATAL_ERROR "${EXE}: ${function} has no data rows to split")
  endif()
endforeach()
if(split)
  message(FATAL_ERROR "${EXE}: no test function ${split}")
endif()
if(NOT cases)
  message(FATAL_ERROR "${EXE} lists no test function")
endif()

set(content "set(_cases\n")
foreach(c IN LISTS cases)
  string(APPEND content "  [==[${c}]==]\n")
endforeach()
string(APPEND content ")\n")
# Rewritten only when changed, so ctest's view stays as it is otherwise.
file(CONFIGURE OUTPUT ${OUT} CONTENT "${content}" @ONLY)
