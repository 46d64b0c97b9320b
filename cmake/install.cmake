# Install rules: `cmake --install build --prefix DIR` gives a working set under DIR: the shared
# libraries (lib), page-host and the demo site (bin), the Transfer and Connector programs with
# their activation files (bin, share/dbus-1/services; the rules are in add_dbus_activation).
# The programs find the libraries through their run path, relative to their own place.
include(GNUInstallDirs)
install(TARGETS Dossaro Viewer Scrivel zorJqLc7
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS page-host demo-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set_target_properties(page-host demo-site PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
