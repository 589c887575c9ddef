# Configures and builds a throwaway project, case by case, on
# cmake/gui_free.cmake: a GUI-free library that reaches a widget module (or
# Qt Gui, unless allowed), by link or by include, is refused; one that
# reaches none builds.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P test_gui_free_check.cmake

foreach(_var SOURCE_DIR WORK_DIR GENERATOR CXX)
  if(NOT ${_var})
    message(FATAL_ERROR "${_var} is not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
set(failures "")

# Every case configures the same project in the same build folder (the
# compiler is looked at once); CASE_DIR names the case's own files.
file(WRITE ${WORK_DIR}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(gui_free_case LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
include(${SOURCE_DIR}/cmake/gui_free.cmake)
include(\${CASE_DIR}/targets.cmake)
wq_check_gui_free()
")

# One case: the targets come from `targets` (CMake lines, naming the case's
# files as ${CASE_DIR}/...): lib.cpp holds `source`, core.cpp uses Qt Core
# only, screen.h includes a widget. refusedAt: configure or build (that step
# stops, saying message), or nothing.
function(check_case name refusedAt message source targets)
  string(MAKE_C_IDENTIFIER "${name}" _id)
  set(_dir ${WORK_DIR}/${_id})
  file(WRITE ${_dir}/targets.cmake "${targets}")
  file(WRITE ${_dir}/lib.cpp "${source}\nint inLib() { return 0; }\n")
  file(WRITE ${_dir}/core.cpp "#include <QString>\nint inCore() { return QString().size(); }\n")
  file(WRITE ${_dir}/screen.h "#include <QtWidgets/QPushButton>\n")

  set(_build ${WORK_DIR}/build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/project -B ${_build} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} -DCASE_DIR=${_dir}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
  set(_stage configure)
  if(_rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${_build}
                    OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
    set(_stage build)
  endif()

  set(_wrong "")
  if(_rc EQUAL 0)
    if(NOT refusedAt STREQUAL "nothing")
      set(_wrong "nothing refused it")
    endif()
  elseif(NOT _stage STREQUAL refusedAt)
    set(_wrong "the ${_stage} failed")
  else()
    string(FIND "${_out}" "${message}" _at)
    if(_at EQUAL -1)
      set(_wrong "the ${_stage} failed without \"${message}\"")
    endif()
  endif()
  if(_wrong)
    set(failures "${failures}\n${name}: ${_wrong}\n${_out}" PARENT_SCOPE)
  endif()
endfunction()

check_case("widgets through a generator expression" configure "lib is a GUI-free library but links Qt6::Widgets" "" [=[
add_library(lib STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(lib PUBLIC $<BUILD_INTERFACE:Qt6::Widgets>)
wq_gui_free(lib)
]=])

check_case("widgets by the library's plain name" configure "lib is a GUI-free library but links Qt6::Widgets" "" [=[
add_library(lib STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(lib PUBLIC Qt6::Core Qt6Widgets)
wq_gui_free(lib)
]=])

check_case("print support as a linker flag of another library" configure
           "lib is a GUI-free library but links Qt6::PrintSupport" "" [=[
add_library(helper INTERFACE)
target_link_libraries(helper INTERFACE -lQt6PrintSupport)
add_library(lib STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(lib PUBLIC Qt6::Core helper)
wq_gui_free(lib)
]=])

check_case("Qt Gui under a condition" configure "lib is a GUI-free library but links Qt6::Gui" "" [=[
add_library(lib STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(lib PUBLIC Qt6::Core $<$<CONFIG:Debug>:Qt6::Gui>)
wq_gui_free(lib)
]=])

check_case("widgets beside Qt Gui where Qt Gui is allowed" configure
           "lib is a GUI-free library but links Qt6::Widgets" "" [=[
add_library(lib STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(lib PUBLIC Qt6::Gui $<LINK_ONLY:Qt::Widgets>)
wq_gui_free(lib WITH_QT_GUI)
]=])

check_case("a widget header by the module's folder" build "<QtWidgets/QWidget> in a GUI-free library"
           "#include <QtWidgets/QWidget>" [=[
add_library(lib STATIC ${CASE_DIR}/lib.cpp)
target_link_libraries(lib PUBLIC Qt6::Core)
wq_gui_free(lib)
]=])

check_case("a widget header through a header of the project" build
           "<QtWidgets/QPushButton> in a GUI-free library" "#include \"screen.h\"" [=[
add_library(lib STATIC ${CASE_DIR}/lib.cpp)
target_link_libraries(lib PUBLIC Qt6::Core)
wq_gui_free(lib WITH_QT_GUI)
]=])

check_case("a print header" build "<QtPrintSupport/qprinter.h> in a GUI-free library"
           "#include <QtPrintSupport/qprinter.h>" [=[
add_library(lib STATIC ${CASE_DIR}/lib.cpp)
target_link_libraries(lib PUBLIC Qt6::Core)
wq_gui_free(lib)
]=])

check_case("a Qt Gui header where Qt Gui is not allowed" build "<QtGui/QColor> in a GUI-free library"
           "#include <QtGui/QColor>" [=[
add_library(lib STATIC ${CASE_DIR}/lib.cpp)
target_link_libraries(lib PUBLIC Qt6::Core)
wq_gui_free(lib)
]=])

check_case("Qt Core, and Qt Gui where it is allowed" nothing ""
           "#include <QtGui/QColor>\n#include <QImage>\nint drawn() { return QImage(1, 1, QImage::Format_RGB32).width(); }" [=[
add_library(core STATIC ${CASE_DIR}/core.cpp)
target_link_libraries(core PUBLIC Qt6::Core)
wq_gui_free(core)
add_library(lib STATIC ${CASE_DIR}/lib.cpp)
target_link_libraries(lib PUBLIC core Qt6::Gui)
wq_gui_free(lib WITH_QT_GUI)
]=])

if(failures)
  message(FATAL_ERROR "The GUI-free check let through or refused wrongly:${failures}")
endif()
