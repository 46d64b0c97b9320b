#pragma once

#include <QString>

// The bus contract of the Connector program, fixed so that any client can drive it:
//  - the program owns the name org.docstore.Connector; "/" implements org.docstore.Factory
//    with Create() -> o, the path of a new object;
//  - an object implements org.docstore.Connector: the set-only properties (written with
//    org.freedesktop.DBus.Properties.Set; Files and SavedGUIDs as "as" holding the entries from
//    index 1 upward), CleanUpAll(), the events as signals sent to the object's own client alone
//    (unicast: another client hears none, whatever it listens for), and Release(), which lets go
//    of it;
//  - Hold() ties the object's life to the caller's connection, and Advise(o) names an object of
//    the caller's that implements org.docstore.ConnectorEvents: every event is then also called
//    there, in order, and the Connector goes on only after that call returned, or after the
//    program's event time (DOCSTORE_CONNECTOR_EVENT_TIMEOUT_MS, 5 minutes) without an answer,
//    from when on the sink is called no more; only KiloByteCompleted is called without waiting
//    for its answer;
//  - KiloByteCompleted carries how many pieces it stands for: the pieces moved within a few
//    milliseconds share one signal and one call, sent before any later event.
namespace ConnectorBus {
inline const QString Service = QStringLiteral("org.docstore.Connector");
inline const QString Interface = QStringLiteral("org.docstore.Connector");
inline const QString EventsInterface = QStringLiteral("org.docstore.ConnectorEvents");

inline const char* const EventsXml = R"(  <interface name="org.docstore.ConnectorEvents">
    <method name="FileUploaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></method>
    <method name="FileDownloaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></method>
    <method name="FileDeleted"/>
    <method name="KiloByteCompleted"><arg name="pieces" type="u"/></method>
    <method name="Error"><arg name="lNumber" type="i"/><arg name="sDesc" type="s"/><arg name="sFile" type="s"/></method>
  </interface>
)";

inline const char* const ObjectXml = R"(  <interface name="org.docstore.Connector">
    <method name="CleanUpAll"/>
    <method name="Release"/>
    <method name="Hold"/>
    <method name="Advise"><arg name="sink" type="o" direction="in"/></method>
    <property name="ServerPath" type="s" access="write"/>
    <property name="Files" type="as" access="write"/>
    <property name="SavedGUIDs" type="as" access="write"/>
    <property name="StartUpload" type="b" access="write"/>
    <property name="StartDownload" type="b" access="write"/>
    <property name="StartDelete" type="b" access="write"/>
    <property name="CancelUpload" type="b" access="write"/>
    <property name="CancelDownload" type="b" access="write"/>
    <property name="IsUsingSSL" type="b" access="write"/>
    <property name="ChunkSize" type="i" access="write"/>
    <property name="ProxyUser" type="s" access="write"/>
    <property name="ProxyPassword" type="s" access="write"/>
    <signal name="FileUploaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></signal>
    <signal name="FileDownloaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></signal>
    <signal name="FileDeleted"/>
    <signal name="KiloByteCompleted"><arg name="pieces" type="u"/></signal>
    <signal name="Error"><arg name="lNumber" type="i"/><arg name="sDesc" type="s"/><arg name="sFile" type="s"/></signal>
  </interface>
)";
} // namespace ConnectorBus
