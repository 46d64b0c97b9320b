/*
 * Builds PDF files as plain bytes. stream wraps content in a dictionary giving its length.
 * fromObjects numbers the given objects 1..n in list order and notes each one's byte offset as it
 * appends it. It then writes the cross-reference table and the trailer from those offsets.
 */
#include "tools/demo-site/pdfobjects.h"

namespace pdfobjects {

QByteArray stream(const QByteArray& content) {
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

QByteArray fromObjects(const QList<QByteArray>& objects, const QByteArray& extraTrailer) {
    QByteArray out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // startxref must name this offset, so it is taken before the table is appended; entry 0 is the
    // free head, hence Size is the object count plus one.
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " +
           extraTrailer + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace pdfobjects
