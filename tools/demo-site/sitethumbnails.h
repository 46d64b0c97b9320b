#pragma once

#include "platform/xml/xmldom.h"

#include <QString>
#include <functional>

namespace demosite {

// The thumbnail's object name of a stored file: 32 hexadecimal digits made from its body's
// object name, so two runs give the same names.
QString thumbnailName(const QString& guid);

// Gives every stored file whose body the document engine can draw a 100 x 100 JPEG thumbnail
// of its first page, as the upload wizard makes them, in the bodies folder under a new object
// name that the file's "TNGUID" carries; the other files keep an empty "TNGUID". The same
// bodies give the same bytes. False, with the reason in error, when a thumbnail cannot be
// written.
bool writeThumbnails(const QString& bodiesFolder, XmlDocument& folders, QString* error);

// Runs body with a GUI application, which drawing texts needs: a caller without any application
// gets one for the run (offscreen unless a platform is named). False, with the reason in error,
// when the caller's application is not a GUI one; else body's result.
bool withGuiApplication(const std::function<bool()>& body, QString* error);

} // namespace demosite
