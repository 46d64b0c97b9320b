#The folder tree of the control and the node updates from the page's replies.
target_sources(ds_control PRIVATE ${CMAKE_CURRENT_LIST_DIR} /
               foldertree.cpp ${CMAKE_CURRENT_LIST_DIR} /
               nodeupdates.cpp ${CMAKE_CURRENT_LIST_DIR} / ctlfolders.cpp)
    target_link_libraries(ds_control PUBLIC ds_foldermodel)
