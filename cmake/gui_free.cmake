# GUI-free targets: a folder's own library, and the programs without a
# display, reach no widget, neither by link nor by include.
#
#   wq_gui_free(target [WITH_QT_GUI])
#
# registers the target. Once every target exists, wq_check_gui_free() stops
# the configure step when one of them links a widget module (Widgets,
# PrintSupport, OpenGLWidgets), or Qt Gui without WITH_QT_GUI, directly or
# through another library. Generator expressions are not evaluated: every
# name in one counts, so no condition hides a module. Plain library names
# (Qt6Widgets, -lQt6Widgets, a path to libQt6Widgets.so) count as well.
#
# Includes: Qt's include root comes with Qt Core, so <QtWidgets/QWidget>
# would be found without the module. A registered target's own sources see
# every header of those modules first through a folder where each one only
# stops the compiler.

set(WQ_WIDGET_MODULES Widgets PrintSupport OpenGLWidgets)
set(WQ_GUI_MODULES Gui OpenGL)

set_property(GLOBAL PROPERTY WQ_GUI_FREE_TARGETS "")
set_property(GLOBAL PROPERTY WQ_QT_GUI_TARGETS "")

# Qt's include root: the folder that holds QtCore/.
function(_wq_qt_include_root out)
  get_target_property(_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(_d ${_dirs})
    if(_d MATCHES "^(.*)/QtCore/?$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Qt's include root is not among Qt6::Core's include folders: ${_dirs}")
endfunction()

# A folder holding, under each module's own name, a header for every header
# of the modules, which stops the compiler. Written once per Qt version.
function(_wq_refusing_headers name modules out)
  set(_dir ${CMAKE_BINARY_DIR}/gui_free_refusals/${name})
  set(_stamp ${_dir}/.written)
  set(_version "${Qt6_VERSION} ${modules}")
  if(EXISTS ${_stamp})
    file(READ ${_stamp} _written)
  endif()
  if(NOT _written STREQUAL _version)
    file(REMOVE_RECURSE ${_dir})
    _wq_qt_include_root(_root)
    foreach(_m ${modules})
      file(GLOB_RECURSE _headers RELATIVE ${_root} ${_root}/Qt${_m}/*)
      foreach(_h ${_headers})
        file(WRITE ${_dir}/${_h} "#error \"<${_h}> in a GUI-free library\"\n")
      endforeach()
    endforeach()
    file(WRITE ${_stamp} "${_version}")
  endif()
  set(${out} ${_dir} PARENT_SCOPE)
endfunction()

function(wq_gui_free target)
  set_property(GLOBAL APPEND PROPERTY WQ_GUI_FREE_TARGETS ${target})
  _wq_refusing_headers(widgets "${WQ_WIDGET_MODULES}" _widgets)
  target_include_directories(${target} BEFORE PRIVATE ${_widgets})
  if("WITH_QT_GUI" IN_LIST ARGN)
    set_property(GLOBAL APPEND PROPERTY WQ_QT_GUI_TARGETS ${target})
  else()
    _wq_refusing_headers(gui "${WQ_GUI_MODULES}" _gui)
    target_include_directories(${target} BEFORE PRIVATE ${_gui})
  endif()
endfunction()

# The Qt module a link item names ("Widgets" for Qt6::Widgets, Qt::Widgets,
# Qt6Widgets, -lQt6Widgets, /usr/lib/libQt6Widgets.so.6), else "".
function(_wq_qt_module_of item out)
  set(_module "")
  if(item MATCHES "^Qt6?::([A-Za-z]+)$")
    set(_module ${CMAKE_MATCH_1})
  else()
    get_filename_component(_name "${item}" NAME)
    if(_name MATCHES "^(-l|lib)?Qt6([A-Za-z]+)(\\.so.*|\\.a)?$")
      set(_module ${CMAKE_MATCH_2})
    endif()
  endif()
  set(${out} "${_module}" PARENT_SCOPE)
endfunction()

# The names in a link item: the item itself, or every name written inside a
# generator expression or a comma-separated linker option.
function(_wq_names_in item out)
  if(item MATCHES "\\$<|,")
    string(REGEX MATCHALL "[A-Za-z0-9_.+/-]+(::[A-Za-z0-9_.+-]+)*" _names "${item}")
  else()
    set(_names "${item}")
  endif()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

# Every item the target links, directly or through other targets.
function(_wq_collect_links item out)
  set(_seen ${${out}})
  if(item IN_LIST _seen)
    return()
  endif()
  list(APPEND _seen ${item})
  if(TARGET ${item})
    get_target_property(_aliased ${item} ALIASED_TARGET)
    set(_links "")
    if(_aliased)
      list(APPEND _links ${_aliased})
    else()
      get_target_property(_type ${item} TYPE)
      set(_properties INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
      if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND _properties LINK_LIBRARIES LINK_OPTIONS)
      endif()
      foreach(_p ${_properties})
        get_target_property(_value ${item} ${_p})
        if(_value)
          list(APPEND _links ${_value})
        endif()
      endforeach()
    endif()
    foreach(_l ${_links})
      _wq_names_in("${_l}" _names)
      foreach(_n ${_names})
        _wq_collect_links(${_n} _seen)
      endforeach()
    endforeach()
  endif()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(wq_check_gui_free)
  get_property(_targets GLOBAL PROPERTY WQ_GUI_FREE_TARGETS)
  get_property(_with_gui GLOBAL PROPERTY WQ_QT_GUI_TARGETS)
  foreach(_t ${_targets})
    set(_forbidden ${WQ_WIDGET_MODULES})
    if(NOT _t IN_LIST _with_gui)
      list(APPEND _forbidden ${WQ_GUI_MODULES})
    endif()
    set(_all "")
    _wq_collect_links(${_t} _all)
    foreach(_item ${_all})
      _wq_qt_module_of("${_item}" _module)
      if(_module AND _module IN_LIST _forbidden)
        message(FATAL_ERROR "${_t} is a GUI-free library but links Qt6::${_module} (as ${_item})")
      endif()
    endforeach()
  endforeach()
endfunction()
