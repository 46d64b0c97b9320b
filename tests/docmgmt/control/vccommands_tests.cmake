add_docstore_test(test_checkinout LABEL control
  SOURCES test_checkinout.cpp vcparts.h vcfixture.h partfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_vcwindows LABEL control
  SOURCES test_vcwindows.cpp vcparts.h vcfixture.h partfixture.h controlfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_rightscommands LABEL control
  SOURCES test_rightscommands.cpp vcfixture.h controlfixture.h partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_proxycheck LABEL control
  SOURCES test_proxycheck.cpp vcfixture.h controlfixture.h partfixture.h
  LIBS ds_testsupport_control)
add_docstore_test(test_vc_pagehost LABEL control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_vc_pagehost.cpp
  LIBS Qt6::Core
  DEPENDS page-host)

# The proxy check against the real peers: the Transfer program, started by activation on a
# private bus, goes to nginx through the authenticating squid; its wrapper reads the peers'
# ports when the bus starts it.
set(proxy_bus_dir ${CMAKE_CURRENT_BINARY_DIR}/proxybus)
set(proxy_services ${CMAKE_CURRENT_BINARY_DIR}/proxybus-services)
file(GENERATE OUTPUT ${proxy_services}/transfer-behind-proxy.sh
  CONTENT "#!/bin/sh
. ${DOCSTORE_PEERS_DIR}/nginx_dav/peer.env
. ${DOCSTORE_PEERS_DIR}/squid_auth/peer.env
export http_proxy=http://127.0.0.1:$SQUID_PORT DOCSTORE_HTTP_PORT=$NGINX_HTTP_PORT
unset no_proxy NO_PROXY
exec $<TARGET_FILE:Transfer>
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(GENERATE OUTPUT ${proxy_services}/org.docstore.Transfer.service
  CONTENT "[D-BUS Service]\nName=org.docstore.Transfer\nExec=/bin/sh ${proxy_services}/transfer-behind-proxy.sh\n")
add_test(NAME control_proxybus_start
  COMMAND ${PROJECT_SOURCE_DIR}/tests/support/private-bus.sh start ${proxy_bus_dir} ${proxy_services})
add_test(NAME control_proxybus_stop
  COMMAND ${PROJECT_SOURCE_DIR}/tests/support/private-bus.sh stop ${proxy_bus_dir})
set_tests_properties(control_proxybus_start PROPERTIES FIXTURES_SETUP control_proxybus
  LABELS "control;fixture")
set_tests_properties(control_proxybus_stop PROPERTIES FIXTURES_CLEANUP control_proxybus
  LABELS "control;fixture")
add_docstore_test(test_proxycheck_peers LABEL control
  SOURCES test_proxycheck_peers.cpp vcfixture.h controlfixture.h
  LIBS ds_testsupport_control ds_transfer_ipc Qt6::DBus
  FIXTURES nginx_dav squid_auth control_proxybus
  ENVIRONMENT "DBUS_SESSION_BUS_ADDRESS=unix:path=${proxy_bus_dir}/socket"
  DEPENDS Transfer)
