add_docstore_test(test_checkinout LABEL control
  SOURCES test_checkinout.cpp vcfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_vcwindows LABEL control
  SOURCES test_vcwindows.cpp vcfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_rightscommands LABEL control
  SOURCES test_rightscommands.cpp vcfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_proxycheck LABEL control
  SOURCES test_proxycheck.cpp vcfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_vc_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_vc_pagehost.cpp
  LIBS Qt6::Core)
add_dependencies(test_vc_pagehost page-host)
