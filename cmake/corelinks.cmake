# The core targets (the platform's core layers, the kit, the models, the Transfer and Connector
# components and programs) link Qt Core only. docstore_check_core_links(TARGETS ...) writes
# each target's whole link closure to core-links.txt in the build tree, and the CTest entry
# core_links_without_gui fails when one of them reaches Qt Gui or Qt Widgets.
# docstore_check_gui_links(TARGETS ...) does the same for the models that draw (Qt Core and Qt
# Gui): gui-links.txt and the CTest entry gui_models_without_widgets, which fails when one of
# them reaches Qt Widgets, Print Support or OpenGL.

function(_docstore_link_closure target out_var)
  set(seen ${${out_var}})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    # Link-only wrappers name the target inside.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^\\$<" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        list(APPEND queue ${aliased})
      endif()
      get_target_property(type ${item} TYPE)
      set(props INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(imported ${item} IMPORTED)
        if(NOT imported)
          list(APPEND props LINK_LIBRARIES)
        endif()
      endif()
      foreach(prop IN LISTS props)
        get_target_property(links ${item} ${prop})
        if(links)
          list(APPEND queue ${links})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(_docstore_check_links report_name test_name forbid)
  set(report "")
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "link check: no target ${target}")
    endif()
    set(closure "")
    _docstore_link_closure(${target} closure)
    list(REMOVE_ITEM closure ${target})
    list(JOIN closure " " text)
    string(APPEND report "${target}: ${text}\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/${report_name})
  file(WRITE ${file} "${report}")
  if(DOCSTORE_TESTS)
    add_test(NAME ${test_name}
      COMMAND ${CMAKE_COMMAND} -DREPORT=${file} "-DFORBID=${forbid}"
              -P ${PROJECT_SOURCE_DIR}/cmake/checkcorelinks.cmake)
    set_tests_properties(${test_name} PROPERTIES LABELS build)
  endif()
endfunction()

function(docstore_check_core_links)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  _docstore_check_links(core-links.txt core_links_without_gui
    "Gui|Widgets|PrintSupport|OpenGL" ${ARG_TARGETS})
endfunction()

function(docstore_check_gui_links)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  _docstore_check_links(gui-links.txt gui_models_without_widgets
    "Widgets|PrintSupport|OpenGL|SvgWidgets" ${ARG_TARGETS})
endfunction()
