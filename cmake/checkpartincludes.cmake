# Run as a CTest entry: cmake -DDIR=<docmgmt/control> "-DHOST_FILES=a;b" -P checkpartincludes.cmake
# The control's parts are made before the host and know nothing of it: outside the host's own
# files (HOST_FILES) no file includes dossaroctrl.h. The list pane is made before the thumbnail
# part and reads the view style alone: filelist.* include no thumbnail header.
cmake_minimum_required(VERSION 3.16)
file(GLOB sources RELATIVE ${DIR} ${DIR}/*.h ${DIR}/*.cpp)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${DIR}/${source} includes REGEX "^#include \"docmgmt/control/")
  if(NOT source IN_LIST HOST_FILES AND includes MATCHES "dossaroctrl\\.h")
    string(APPEND found "  ${source} includes the host (dossaroctrl.h)\n")
  endif()
  if(source MATCHES "^filelist\\." AND includes MATCHES "/thumb[a-z]*\\.h")
    string(APPEND found "  ${source} includes a thumbnail header\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "parts that reach past their place:\n${found}")
endif()
