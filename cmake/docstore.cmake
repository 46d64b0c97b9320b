# Helpers every folder uses: one static library per folder, one test executable per unit.

set(DOCSTORE_PCH_CORE <QtCore/QString> <QtCore/QList> <QtCore/QVariant> <QtCore/QObject>
  <QtCore/QByteArray> <QtCore/QHash> <cstdint> <memory> <optional> <functional> <vector>)
set(DOCSTORE_PCH_WIDGETS ${DOCSTORE_PCH_CORE} <QtWidgets/QWidget> <QtGui/QPainter> <QtGui/QImage>)

# docstore_add_folder(FOLDER): add_subdirectory of a listed folder, which must have a
# CMakeLists.txt (a mistyped or missing folder stops the configuration).
function(docstore_add_folder folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    message(FATAL_ERROR "Listed folder ${folder} has no CMakeLists.txt (in ${CMAKE_CURRENT_SOURCE_DIR})")
  endif()
  add_subdirectory(${folder})
endfunction()

# add_docstore_library(NAME [WIDGETS] SOURCES ... [LIBS ...])
# A static library named NAME; includes resolve from the project root ("platform/xml/...").
# WIDGETS selects the larger precompiled header; core libraries never link Qt Widgets.
function(add_docstore_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  if(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${DOCSTORE_PCH_WIDGETS})
  else()
    target_precompile_headers(${name} PRIVATE ${DOCSTORE_PCH_CORE})
  endif()
endfunction()

# add_docstore_entry_library(NAME ENTRY symbol SOURCES ... [LIBS ...])
# A deliverable shared library reached through one exported entry (the function its header marks
# Q_DECL_EXPORT). Its own code is compiled with hidden visibility and the static libraries under
# it are linked as usual, their symbols hidden too: the library holds a private copy of the
# layers it uses, which cannot clash with another library's or the host's copy, and the host hands
# it whatever must be shared (the forms services) through the entry. The CTest entry
# NAME_exports_only_its_entry reads the library's dynamic symbols and fails on any other export.
function(add_docstore_entry_library name)
  cmake_parse_arguments(ARG "" "ENTRY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # The version script keeps every other symbol local, those of linked object files (Qt's
  # resource initialisers) included.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(WRITE ${script} "{ global: ${ARG_ENTRY}; local: *; };\n")
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${script})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  if(DOCSTORE_TESTS)
    add_test(NAME ${name}_exports_only_its_entry
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DENTRY=${ARG_ENTRY}
              -DNM=${CMAKE_NM} -P ${PROJECT_SOURCE_DIR}/cmake/checkexports.cmake)
    set_tests_properties(${name}_exports_only_its_entry PROPERTIES LABELS build)
  endif()
endfunction()

# add_docstore_test(NAME LABEL label SOURCES ... [LIBS ...] [FIXTURES ...] [TIMEOUT s])
# One GoogleTest executable run as one CTest entry, offscreen, with a pinned locale. The label
# is the test's top folder (platform, kit, transfer, ...) so one area can be run alone with -L.
# FIXTURES names CTest fixtures (real peers started by setup tests) the test requires.
function(add_docstore_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;FIXTURES;ENVIRONMENT" ${ARGN})
  if(DOCSTORE_SANITIZE AND ARG_FIXTURES)
    # The sanitizer pass runs the unit tests only: this one is built on request, not run.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
      DOCSTORE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      DOCSTORE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    DOCSTORE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DOCSTORE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;${ARG_ENVIRONMENT}")
  if(ARG_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()
