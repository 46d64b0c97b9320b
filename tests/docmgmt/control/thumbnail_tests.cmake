# Tests of the thumbnail view: the grid's arithmetic and the cells of a listing.
add_docstore_test(test_thumbnailgrid LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_thumbnailgrid.cpp
  LIBS ds_control)
add_docstore_test(test_thumbnails LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_thumbnails.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
  LIBS ds_testsupport_control)
