# Tests of the thumbnail view: the grid's arithmetic and the cells of a listing.
add_docstore_test(test_thumbnailgrid LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_thumbnailgrid.cpp
  LIBS ds_control)
add_docstore_test(test_thumbnails LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_thumbnails.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
    ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_listhandlers LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_listhandlers.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
  LIBS ds_testsupport_control Qt6::Test)
add_docstore_test(test_controlicons LABEL control ALONE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlicons.cpp ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h
          ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
  LIBS ds_testsupport_control)
# The same with no icon theme to be found: the drawn pictures.
add_test(NAME test_controlicons_notheme COMMAND test_controlicons)
set_tests_properties(test_controlicons_notheme PROPERTIES LABELS control TIMEOUT 600
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;DOCSTORE_TEST_NO_THEME=1;XDG_DATA_DIRS=/nonexistent;XDG_DATA_HOME=/nonexistent;HOME=/nonexistent")
add_docstore_test(test_thumbnails_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_thumbnails_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)
# The view menus on a context of their own.
add_docstore_test(test_viewmenus LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_viewmenus.cpp
  LIBS ds_testsupport_control)
