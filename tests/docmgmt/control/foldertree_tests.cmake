# Tests of the folder tree and the node updates.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_docstore_test(test_foldertree LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_foldertree.cpp ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control Qt6::Test)
add_docstore_test(test_nodeupdates LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nodeupdates.cpp ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_control ds_testsupport_forms ds_testsupport_control)
add_docstore_test(test_foldertree_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_foldertree_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)
