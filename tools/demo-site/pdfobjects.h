#pragma once

#include <QByteArray>
#include <QList>

// Writing small PDF files object by object, for the sample store and the test fixtures.
namespace pdfobjects {

// A stream object's text: its length dictionary and the content.
QByteArray stream(const QByteArray& content);

// A whole PDF from its numbered objects (1..n, in order; object 1 is the catalog) with a
// correct cross-reference table; extraTrailer goes into the trailer dictionary.
QByteArray fromObjects(const QList<QByteArray>& objects, const QByteArray& extraTrailer = {});

} // namespace pdfobjects
