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
