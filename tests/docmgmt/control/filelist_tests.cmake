# Tests of the file list: listing, rows, sorting, the list's gestures and dump.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_docstore_test(test_filelist LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_filelist.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control Qt6::Test)
add_docstore_test(test_filelist_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_filelist_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)
# The page-host's list gestures on a control whose columns the test makes itself.
add_docstore_test(test_filelist_gestures LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_filelist_gestures.cpp
          ${PROJECT_SOURCE_DIR}/tools/page-host/listgestures.cpp
  LIBS ds_testsupport_control)
