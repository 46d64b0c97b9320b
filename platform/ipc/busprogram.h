#pragma once

#include "platform/ipc/busserver.h"

class QCoreApplication;

// The body of a serving program: serves one class on the session bus (see BusServer) and runs
// the event loop until the program has been idle for `idleMs`. Returns the exit code; 1 when the
// bus or the name cannot be had (another instance may own it). The bounds on live objects are
// the settings DOCSTORE_BUS_MAX_OBJECTS_PER_CLIENT (per client process, default 64) and
// DOCSTORE_BUS_MAX_OBJECTS (default 256); the bytes of text the properties of one object and of
// all objects hold (see TextBudget) are DOCSTORE_BUS_MAX_TEXT_PER_OBJECT (default 32 MiB) and
// DOCSTORE_BUS_MAX_TEXT (default 256 MiB); an object its client has not called within
// DOCSTORE_BUS_UNUSED_OBJECT_MS
// (default 60000) of its Create ends.
int runBusProgram(QCoreApplication& app, const QString& serviceName, const QString& objectInterface,
                  BusServer::Factory factory, int idleMs = 5000);
