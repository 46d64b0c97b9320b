# Tests of the captions, the display modes, the layout and the border drag.
add_docstore_test(test_captions LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_captions.cpp ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_displaymodes LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_displaymodes.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_layout LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_commands_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_commands_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)
