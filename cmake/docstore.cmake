# Helpers every folder uses: one static library per folder; the tests of a folder in one
# executable, each test a CTest entry of its own.

# Two precompiled headers for the whole build, one per kind of target: the core one (Qt Core and
# the standard library) and the widgets one. Each is compiled once, in a target of its own, and
# every library, program and test of that kind reuses it: compile flags are the same everywhere in
# a build (the sanitizer options included), so the header stays valid, which -Winvalid-pch checks.
set(DOCSTORE_PCH_CORE <QtCore/QString> <QtCore/QList> <QtCore/QVariant> <QtCore/QObject>
  <QtCore/QByteArray> <QtCore/QHash> <cstdint> <memory> <optional> <functional> <vector>)
set(DOCSTORE_PCH_WIDGETS ${DOCSTORE_PCH_CORE} <QtWidgets/QWidget> <QtGui/QPainter> <QtGui/QImage>)
set(DOCSTORE_WARNINGS -Wall -Wextra)

# docstore_use_pch(TARGET WIDGETS|CORE): TARGET compiles against the build's shared header.
function(docstore_use_pch target kind)
  if(kind STREQUAL "WIDGETS")
    target_precompile_headers(${target} REUSE_FROM ds_pch_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM ds_pch_core)
  endif()
endfunction()

# Unity builds: each target's sources are compiled a few at a time, as one file that includes
# them. The headers they share are then parsed, and the templates they use instantiated and
# compiled, once per batch instead of once per file: the build does about half the work. Names
# private to a file (an anonymous namespace, static functions) must therefore differ from those
# of the other files of its target. DOCSTORE_UNITY=OFF compiles each file alone again.
option(DOCSTORE_UNITY "Compile each target's sources in batches" ON)
set(DOCSTORE_UNITY_BATCH 8)
if(DOCSTORE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DOCSTORE_UNITY_BATCH})
endif()

# docstore_use_pch_everywhere(): every program, library and helper the folders made directly
# (add_executable, add_library: the programs, the benchmarks, the tests' helper programs) reuses
# the shared header of its kind too, as the targets the helpers below make already do.
function(docstore_use_pch_everywhere)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$"
         OR target MATCHES "^ds_pch_")
        continue()
      endif()
      get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      if(reuse OR own)
        continue()
      endif()
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(NOT libs)
        set(libs)
      endif()
      docstore_links_widgets(widgets ${libs})
      if(widgets)
        docstore_use_pch(${target} WIDGETS)
      else()
        docstore_use_pch(${target} CORE)
      endif()
    endforeach()
  endwhile()
endfunction()

# Debug information: split into .dwo files beside the objects, so that static libraries and the
# many test executables carry only a skeleton that points at them (back traces and debuggers read
# them from the build tree), and links stay small and fast.
set(docstore_split_dwarf FALSE)
if(CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
  set(docstore_split_dwarf TRUE)
  add_compile_options(-gsplit-dwarf)
endif()
# In optimised code, following each variable's location through every assignment costs a tenth
# to a quarter of a file's compile time. Back traces (functions, files, lines) do not use it; a
# debugger still tracks variables by the coarser method, and shows some more of them as
# optimised out.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-fno-var-tracking-assignments)
endif()

# Warnings: the same flags for every target of the build (libraries, programs, tests, their
# fakes and helper programs, benchmarks), so a test's code is held to the code's standard. They
# follow the options above, so a library's command line is as it was.
add_compile_options(${DOCSTORE_WARNINGS})

# Links with mold when the set-up installed it: many test executables link the same static
# libraries, and mold does each in a fraction of the default linker's time. With split debug
# information it also folds the objects' name tables into one index for the debugger, which
# halves the size of each executable.
find_program(DOCSTORE_MOLD mold)
if(DOCSTORE_MOLD)
  add_link_options(-fuse-ld=mold)
  if(docstore_split_dwarf)
    add_link_options(-Wl,--gdb-index)
  endif()
endif()

add_library(ds_pch_core STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(ds_pch_core PRIVATE Qt6::Core)
target_precompile_headers(ds_pch_core PRIVATE ${DOCSTORE_PCH_CORE})
add_library(ds_pch_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(ds_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(ds_pch_widgets PRIVATE ${DOCSTORE_PCH_WIDGETS})

# A test's own code. Under the sanitizers it compiles without optimisation, in a quarter of the
# time and with every check kept (the code under test stays optimised). Otherwise -Og (GCC's level
# for the edit-compile-debug cycle: the analyses the warnings need, few of the costly passes) with
# line tables only compiles in a third of the time of the library settings, keeps the same
# warnings and still gives exact back traces.
if(DOCSTORE_SANITIZE)
  set(DOCSTORE_TEST_OPTIONS -O0)
else()
  set(DOCSTORE_TEST_OPTIONS -Og -g1)
endif()

# The tests' two shared headers (tests/CMakeLists.txt makes them once GoogleTest is found): the
# same sets with GoogleTest and GoogleMock, whose headers every test would parse otherwise (about
# a second and a half each), compiled once with a test's own options.
function(docstore_make_test_pch)
  foreach(kind core widgets)
    set(target ds_pch_test_${kind})
    add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_compile_options(${target} PRIVATE ${DOCSTORE_TEST_OPTIONS})
    if(kind STREQUAL "widgets")
      target_link_libraries(${target} PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
      target_precompile_headers(${target} PRIVATE ${DOCSTORE_PCH_WIDGETS} <gtest/gtest.h>
                                                  <gmock/gmock.h>)
    else()
      target_link_libraries(${target} PRIVATE Qt6::Core GTest::gtest GTest::gmock)
      target_precompile_headers(${target} PRIVATE ${DOCSTORE_PCH_CORE} <gtest/gtest.h>
                                                  <gmock/gmock.h>)
    endif()
  endforeach()
endfunction()

# docstore_skip_empty_moc(TARGET SOURCES...): moc runs only for a target that declares a
# meta-object. AUTOMOC reads each source and the header of the same name beside it; for a target
# where none of them declares one, it would still write an empty file to compile with the shared
# header, and most tests and several libraries are such targets. A source that does not exist yet
# (a generated one) keeps moc on. docstore_needs_moc(OUT SOURCES...) tells whether SOURCES need it.
function(docstore_needs_moc out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${path})
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    get_filename_component(stem ${path} NAME_WLE)
    foreach(file ${path} ${dir}/${stem}.h ${dir}/${stem}.hpp ${dir}/${stem}_p.h)
      if(EXISTS ${file})
        file(STRINGS ${file} hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA"
             LIMIT_COUNT 1)
        if(hit)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
function(docstore_skip_empty_moc target)
  docstore_needs_moc(moc ${ARGN})
  if(NOT moc)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# docstore_links_widgets(OUT LIBS...): whether linking LIBS brings Qt Widgets in.
function(docstore_links_widgets out)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "Qt6::Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(APPEND pending ${deps})
      endif()
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Where this build's sources and build tree are, for the tests and benchmarks that read files of
# either: a header of the build tree ("docstore_paths.h"), so that no compiler command line names
# an absolute path and another clone's build finds the same entries in the compiler cache.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/docstore_paths.h CONTENT
"// Where this build's sources and build tree are (written by the configuration).
#pragma once
#define DOCSTORE_SOURCE_DIR \"@PROJECT_SOURCE_DIR@\"
#define DOCSTORE_BINARY_DIR \"@PROJECT_BINARY_DIR@\"
" @ONLY)
function(docstore_use_paths target)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()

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
  docstore_skip_empty_moc(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_WIDGETS)
    docstore_use_pch(${name} WIDGETS)
  else()
    docstore_use_pch(${name} CORE)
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
  docstore_skip_empty_moc(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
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

# docstore_test_filter(OUT SOURCES...): the GoogleTest filter that runs the tests SOURCES define
# (TEST, TEST_F, TEST_P) and no other, as a list of patterns.
function(docstore_test_filter out)
  set(patterns)
  set(space "[ \t\r\n]*")
  set(id "[A-Za-z_0-9]+")
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(READ ${path} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*TEST(_F|_P)?\\(${space}${id}${space},${space}${id}" hits
           "${text}")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE "^[ \t\r\n]*TEST([_FP]*)\\(${space}(${id})${space},${space}(${id})$"
             "TEST\\1;\\2;\\3" parts "${hit}")
      list(GET parts 0 kind)
      list(GET parts 1 suite)
      list(GET parts 2 test)
      if(kind STREQUAL "TEST_P")
        list(APPEND patterns "*/${suite}.${test}/*")
      else()
        list(APPEND patterns "${suite}.${test}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${patterns} PARENT_SCOPE)
endfunction()

# add_docstore_test(NAME LABEL label SOURCES ... [LIBS ...] [FIXTURES ...] [TIMEOUT s]
#                   [DEPENDS target...] [GROUP executable | ALONE])
# One CTest entry NAME, run offscreen with a pinned locale, of a GoogleTest executable. The label
# is the test's top folder (platform, kit, transfer, ...) so one area can be run alone with -L.
# FIXTURES names CTest fixtures (real peers started by setup tests) the test requires; DEPENDS the
# targets (programs it starts) to build before it.
# With GROUP (or DOCSTORE_TEST_GROUP set in the folder, unless ALONE), the sources join one
# executable shared by the folder's tests, compiled as one file that includes them all: its
# headers are parsed and its templates instantiated once rather than once per test, and it is
# linked once (DOCSTORE_UNITY=OFF compiles the files one by one, quicker to rebuild while working
# on one test).
# The entry then runs only the tests its own sources define, in a process of its own as before.
# A test another command refers to by its target (a definition, an include folder, a second
# entry running it) is ALONE.
function(add_docstore_test name)
  cmake_parse_arguments(ARG "ALONE" "LABEL;TIMEOUT;GROUP"
                        "SOURCES;LIBS;FIXTURES;ENVIRONMENT;DEPENDS" ${ARGN})
  if(NOT ARG_GROUP AND NOT ARG_ALONE AND DOCSTORE_TEST_GROUP)
    set(ARG_GROUP ${DOCSTORE_TEST_GROUP})
  endif()
  # The sanitizer pass runs the unit tests only: one that needs real peers is built on request
  # there, alone, and not run.
  set(skip FALSE)
  if(DOCSTORE_SANITIZE AND ARG_FIXTURES)
    set(skip TRUE)
    set(ARG_GROUP)
  endif()
  docstore_links_widgets(widgets ${ARG_LIBS})
  set(command ${name})
  if(ARG_GROUP)
    set(target ${ARG_GROUP})
    if(NOT TARGET ${target})
      add_executable(${target})
      # One batch of all its files: each keeps its code in a namespace of its own, so none
      # clash, and the shared fixtures and GoogleTest's templates are compiled once.
      set_target_properties(${target} PROPERTIES AUTOMOC OFF UNITY_BUILD ${DOCSTORE_UNITY}
                                                 UNITY_BUILD_BATCH_SIZE 0)
      _docstore_test_target(${target} FALSE)
      # Every test of the executable is run by one of the entries.
      add_test(NAME ${target}_runs_every_test
        COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}>
                "-DFILTER=$<JOIN:$<TARGET_PROPERTY:${target},DOCSTORE_TEST_FILTERS>,:>"
                -P ${PROJECT_SOURCE_DIR}/cmake/checktestgroup.cmake)
      set_tests_properties(${target}_runs_every_test PROPERTIES LABELS build
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8")
    endif()
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    if(widgets)
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ds_pch_test_widgets)
    endif()
    docstore_needs_moc(moc ${ARG_SOURCES})
    if(moc)
      set_property(TARGET ${target} PROPERTY AUTOMOC ON)
    endif()
    docstore_test_filter(filter ${ARG_SOURCES})
    if(NOT filter)
      message(FATAL_ERROR "Test ${name} of group ${target} defines no test")
    endif()
    list(JOIN filter ":" filter)
    set_property(TARGET ${target} APPEND PROPERTY DOCSTORE_TEST_FILTERS ${filter})
    set(command ${target} --gtest_filter=${filter})
  else()
    set(target ${name})
    if(skip)
      add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    else()
      add_executable(${name} ${ARG_SOURCES})
    endif()
    docstore_skip_empty_moc(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    _docstore_test_target(${name} ${widgets})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  if(skip)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${command})
  # The time a test may take before CTest ends it: a bound for a hang, far above what the test
  # takes on a loaded machine (several times its time on an idle one).
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;${ARG_ENVIRONMENT}")
  if(ARG_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()

# What every test executable has: GoogleTest with its main, the project's and the tests' include
# roots, the build's paths, the tests' options and their shared header.
function(_docstore_test_target target widgets)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  docstore_use_paths(${target})
  target_compile_options(${target} PRIVATE ${DOCSTORE_TEST_OPTIONS})
  if(widgets)
    target_precompile_headers(${target} REUSE_FROM ds_pch_test_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM ds_pch_test_core)
  endif()
endfunction()
