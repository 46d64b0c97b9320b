# Tests of rename, delete, cut and paste.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(unit cutpaste deleteitems renameitems)
  add_docstore_test(test_${unit} LABEL control
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_${unit}.cpp ${CMAKE_CURRENT_LIST_DIR}/itemfixture.h
            ${CMAKE_CURRENT_LIST_DIR}/controlfixture.h ${CMAKE_CURRENT_LIST_DIR}/partfixture.h
    LIBS ds_testsupport_control)
endforeach()
