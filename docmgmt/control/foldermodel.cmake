# The folder model: the folder document with its key index, item keys and name numbering.
# Core only (no widgets); the control and the benchmarks link it.
add_docstore_library(ds_foldermodel
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/itemkeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folderindex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folderdocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ensureunique.cpp
  LIBS ds_xml ds_automation Qt6::Core)
