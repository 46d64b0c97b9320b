#pragma once

#include <QString>

// The bus contract of the Transfer program: it owns org.docstore.Transfer; "/" implements
// org.docstore.Factory with Create() -> o; an object implements org.docstore.Transfer: the
// set-only properties (org.freedesktop.DBus.Properties.Set), the methods, which reply when the
// operation is over, the events as signals sent before that reply to the object's own client
// alone (unicast: another client hears none, whatever it listens for), Release(), which lets go of
// the object, and Hold(), which ties its life to the caller's connection. KiloByteCompleted
// carries how many pieces it stands for: the pieces moved within a few milliseconds share one
// signal (a client takes the signal without it as one piece).
namespace TransferBus {
inline const QString Service = QStringLiteral("org.docstore.Transfer");
inline const QString Interface = QStringLiteral("org.docstore.Transfer");

inline const char* const ObjectXml = R"(  <interface name="org.docstore.Transfer">
    <property name="ProxyUser" type="s" access="write"/>
    <property name="ProxyPassword" type="s" access="write"/>
    <property name="FileName" type="s" access="write"/>
    <property name="ServerPath" type="s" access="write"/>
    <property name="SavedGUID" type="s" access="write"/>
    <property name="IsUsingSSL" type="b" access="write"/>
    <property name="ChunkSize" type="i" access="write"/>
    <method name="DeleteFile"/>
    <method name="UploadFile"/>
    <method name="DownloadFile"/>
    <method name="InitSession"><arg name="sServerPath" type="s" direction="in"/></method>
    <method name="CancelDownload"><arg name="sFileName" type="s" direction="in"/></method>
    <method name="CreateGUID"><arg type="s" direction="out"/></method>
    <method name="CheckProxyConnection">
      <arg name="sServer" type="s" direction="in"/>
      <arg name="sProxyUser" type="s" direction="in"/>
      <arg name="sProxyPassword" type="s" direction="in"/>
      <arg type="v" direction="out"/>
    </method>
    <method name="Release"/>
    <method name="Hold"/>
    <signal name="Uploaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></signal>
    <signal name="Downloaded"><arg name="sFile" type="s"/><arg name="sGUID" type="s"/></signal>
    <signal name="Deleted"><arg name="sGUID" type="s"/></signal>
    <signal name="KiloByteCompleted"><arg name="pieces" type="u"/></signal>
    <signal name="Error"><arg name="lNumber" type="i"/><arg name="sDescription" type="s"/><arg name="sFile" type="s"/></signal>
  </interface>
)";
} // namespace TransferBus
