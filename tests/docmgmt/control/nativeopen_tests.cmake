# Opening with the desktop's program and the file list's double click.
add_docstore_test(test_nativeopen LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nativeopen.cpp ${CMAKE_CURRENT_LIST_DIR}/vcparts.h
    ${CMAKE_CURRENT_LIST_DIR}/vcfixture.h ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
    ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_nativeopen_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_nativeopen_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)
