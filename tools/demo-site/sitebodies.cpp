// The sample store's file bodies: real documents the viewer opens, each showing its own file's
// number and title, written byte for byte the same on every run (no dates, no random seeds
// other than the file's id).
#include "tools/demo-site/sitebodies.h"

#include "tools/demo-site/pdfobjects.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <tiffio.h>

#include <cmath>

namespace demosite {

namespace {

// A small linear congruential sequence, so that a body depends only on its file's id.
class Sequence {
public:
    // Only the low 32 bits of the seed count, so one seed always yields the same sequence.
    explicit Sequence(qint64 seed) : m_state(uint32_t(seed) * 2654435761u + 1u) {}
    int next(int n) {
        m_state = m_state * 1664525u + 1013904223u;
        // The bits above the lowest eight, reduced modulo n, give a value in [0, n); n must be
        // above zero, since it is the divisor.
        return int((m_state >> 8) % uint32_t(n));
    }

private:
    uint32_t m_state;
};

// Each character outside 0x20..0x7E becomes '?', so "Café" gives "Caf?"; "(A)" becomes "\(A\)",
// keeping the string literal's parentheses balanced.
QByteArray pdfText(const QString& text) {
    // Helvetica's standard encoding: printable ASCII, with the string's delimiters escaped.
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char a = u >= 0x20 && u < 0x7F ? char(u) : '?';
        if (a == '(' || a == ')' || a == '\\')
            out += '\\';
        out += a;
    }
    return out;
}

using pdfobjects::stream;

QByteArray num(double v) {
    return QByteArray::number(v, 'f', 1);
}

// One drawing sheet of an A3 landscape page (1190 x 842 pt): border, title block with the
// file's number and title, and a plan of rooms made from the id. With layers, the walls, the
// furniture and the notes are marked as the three optional content groups.
QByteArray sheetContent(const BodySpec& document, int page, bool layered) {
    // Seeding with id * 31 + page makes each sheet of one document differ, e.g. id 5 on page 2
    // seeds 157.
    Sequence seq(document.id * 31 + page);
    // Border 20 pt in from every edge: 20 + 1150 = 1170 and 20 + 802 = 822.
    QByteArray c = "0.5 w 0 0 0 RG 20 20 1150 802 re S\n";
    c += "BT /F1 22 Tf 820 70 Td (" + pdfText(document.number) + ") Tj ET\n";
    c += "BT /F1 14 Tf 820 45 Td (" + pdfText(document.title) + ") Tj ET\n";
    c += "BT /F1 10 Tf 820 30 Td (Sheet " + QByteArray::number(page + 1) + ") Tj ET\n";
    c += "800 20 m 800 100 l 1170 100 l S\n";
    // Wraps a part in marked content naming oc1..oc3; pdfBody maps those names to OCG objects 4..6
    // in the page's /Properties, and unlayered bodies are left unmarked.
    auto group = [&](const char* name, const QByteArray& body) {
        return layered ? "/OC /" + QByteArray(name) + " BDC\n" + body + "EMC\n" : body;
    };
    QByteArray walls = "2 w 0.1 0.1 0.1 RG\n";
    // 3 to 6 rooms are laid left to right from x = 80; afterwards x holds the right edge of the
    // last room.
    const int rooms = 3 + seq.next(4);
    double x = 80;
    for (int i = 0; i < rooms; ++i) {
        const double w = 120 + seq.next(80), h = 200 + seq.next(300);
        walls += num(x) + " 200 " + num(w) + " " + num(h) + " re S\n";
        x += w;
    }
    QByteArray furniture = "1 w 0 0.4 0.8 RG\n";
    for (int i = 0; i < 6; ++i)
        furniture += num(100 + seq.next(600)) + " " + num(240 + seq.next(200)) + " 30 20 re S\n";
    QByteArray notes = "0.8 0 0 RG 0.8 0 0 rg\n";
    notes += "BT /F1 12 Tf 90 160 Td (" + pdfText(document.title) + ") Tj ET\n";
    // The notes' underline runs to x, the end of the room row drawn above.
    notes += "90 150 m " + num(x) + " 150 l S\n";
    return c + group("oc1", walls) + group("oc2", furniture) + group("oc3", notes);
}

// A picture of noise (1024 x 1024 RGB, stored unfiltered), so that no compression shrinks it.
QByteArray noisePicture(qint64 seed) {
    constexpr int kSide = 1024;
    QByteArray pixels(qsizetype(kSide) * kSide * 3, Qt::Uninitialized);
    // The pixel bytes depend only on the seed: each byte is the top eight bits of the next state.
    uint32_t state = uint32_t(seed) * 2654435761u + 7u;
    for (char& byte : pixels) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return "<< /Type /XObject /Subtype /Image /Width 1024 /Height 1024 /ColorSpace /DeviceRGB "
           "/BitsPerComponent 8 /Length " +
           QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream";
}

QByteArray pdfBody(const BodySpec& document) {
    const int sheets = document.layered ? 3 : 1;
    constexpr qint64 kPictureBytes = qint64(1024) * 1024 * 3;
    // Rounds up, so the pictures alone reach the target: 5,000,000 bytes gives (5,000,000 +
    // 3,145,727) / 3,145,728 = 2 pictures, 6,291,456 bytes.
    const int pictures = document.targetSize > 0
                             ? int((document.targetSize + kPictureBytes - 1) / kPictureBytes)
                             : 0;
    // Objects: 1 catalog, 2 pages, 3 font, 4..6 the groups, then a page and its content per
    // sheet, then a page, its content and its picture per picture page.
    const int firstPicture = 7 + 2 * sheets;
    QByteArray kids;
    // Sheet pages are objects 7, 9, 11 with contents at 8, 10, 12; this holds only while objects
    // are appended below in exactly that order.
    for (int i = 0; i < sheets; ++i)
        kids += QByteArray::number(7 + 2 * i) + " 0 R ";
    for (int i = 0; i < pictures; ++i)
        kids += QByteArray::number(firstPicture + 3 * i) + " 0 R ";
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (document.layered)
        catalog += " /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R] /D << /Order [4 0 R 5 0 R 6 0 R] "
                   "/ON [4 0 R 5 0 R 6 0 R] >> >>";
    catalog += " >>";
    // The three OCG objects are written even when unlayered, so the later object numbers stay the
    // same in both cases.
    QList<QByteArray> objects = {catalog,
                                 "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                     QByteArray::number(sheets + pictures) + " >>",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                 "<< /Type /OCG /Name (Walls) >>",
                                 "<< /Type /OCG /Name (Furniture) >>",
                                 "<< /Type /OCG /Name (Notes) >>"};
    const QByteArray properties =
        document.layered ? " /Properties << /oc1 4 0 R /oc2 5 0 R /oc3 6 0 R >>" : "";
    for (int i = 0; i < sheets; ++i) {
        // A page's /Contents points at the very next object, which the following line appends.
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1190 842] /Contents " +
                       QByteArray::number(8 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >>" +
                       properties + " >> >>";
        objects << stream(sheetContent(document, i, document.layered));
    }
    for (int i = 0; i < pictures; ++i) {
        const int page = firstPicture + 3 * i;
        // Each picture page is followed by its content at page + 1 and its image at page + 2.
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1190 842] /Contents " +
                       QByteArray::number(page + 1) + " 0 R /Resources << /XObject << /Im1 " +
                       QByteArray::number(page + 2) + " 0 R >> >> >>";
        // The cm matrix stretches the image's unit square over the whole 1190 x 842 page.
        objects << stream("q 1190 0 0 842 0 0 cm /Im1 Do Q");
        // id * 1000 + i gives every picture of every document its own noise.
        objects << noisePicture(document.id * 1000 + i);
    }
    return pdfobjects::fromObjects(objects);
}

// Builds DXF text as pairs of lines, group code then value; each call returns the builder, so
// calls chain.
class DxfText {
public:
    DxfText& operator()(int code, const QByteArray& value) {
        m_text += QByteArray::number(code) + "\n" + value + "\n";
        return *this;
    }
    // Numbers are written with one decimal, via num.
    DxfText& operator()(int code, double value) { return (*this)(code, num(value)); }
    DxfText& line(const char* layer, double x1, double y1, double x2, double y2) {
        return (*this)(0, "LINE")(8, layer)(10, x1)(20, y1)(30, 0.0)(11, x2)(21, y2)(31, 0.0);
    }
    DxfText& text(const char* layer, double x, double y, double height, const QString& s) {
        return (*this)(0, "TEXT")(8, layer)(10, x)(20, y)(30, 0.0)(40, height)(1, pdfText(s));
    }
    // Appends the EOF marker and returns the accumulated text; the builder keeps it.
    QByteArray end() { return (*this)(0, "EOF").m_text; }

private:
    QByteArray m_text;
};

// An ASCII R12 drawing: a layer table of five coloured layers, walls as lines and a closed
// polyline, doors as arcs, columns as circles, the title block's texts.
QByteArray dxfBody(const BodySpec& document) {
    Sequence seq(document.id);
    DxfText d;
    const QList<QPair<const char*, int>> layers = {
        {"0", 7}, {"WALLS", 1}, {"DOORS", 3}, {"COLUMNS", 5}, {"TEXT", 6}};
    // Group 70 of the table holds the entry count, here 5.
    d(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, double(layers.size()));
    for (const auto& [name, colour] : layers)
        d(0, "LAYER")(2, name)(70, 0.0)(62, double(colour))(6, "CONTINUOUS");
    d(0, "ENDTAB")(0, "ENDSEC");
    // An external reference: a block flagged as such (70 = 4) naming its file beside this one.
    if (!document.xref.isEmpty()) {
        d(0, "SECTION")(2, "BLOCKS")(0, "BLOCK")(8, "0")(2, "XREF_TITLE")(70, 4.0);
        d(10, 0.0)(20, 0.0)(30, 0.0)(3, "XREF_TITLE")(1, document.xref.toLatin1());
        d(0, "ENDBLK")(8, "0")(0, "ENDSEC");
    }
    d(0, "SECTION")(2, "ENTITIES");
    // Places the external block at the origin inside the entities, so it is drawn with the sheet.
    if (!document.xref.isEmpty())
        d(0, "INSERT")(8, "0")(2, "XREF_TITLE")(10, 0.0)(20, 0.0)(30, 0.0);
    // Border and title block.
    d.line("0", 0, 0, 420, 0).line("0", 420, 0, 420, 297).line("0", 420, 297, 0, 297);
    d.line("0", 0, 297, 0, 0).line("0", 280, 0, 280, 40).line("0", 280, 40, 420, 40);
    d.text("TEXT", 285, 25, 7, document.number).text("TEXT", 285, 10, 4, document.title);
    // A title-block body stops after the border and title texts; it must still close ENTITIES
    // before EOF.
    if (document.titleBlock) {
        d.text("TEXT", 285, 33, 3, QStringLiteral("Title block"));
        d(0, "ENDSEC");
        return d.end();
    }
    // w is 200..299 and h is 150..229, so the plan stays inside the border: 30 + 299 < 420 and 60
    // + 229 < 297.
    const double w = 200 + seq.next(100), h = 150 + seq.next(80);
    // 66 = 1 announces the vertices that follow; 70 = 1 closes the polyline back to its first
    // corner.
    d(0, "POLYLINE")(8, "WALLS")(66, 1.0)(70, 1.0);
    const std::pair<double, double> corners[] = {
        {30.0, 60.0}, {30.0 + w, 60.0}, {30.0 + w, 60.0 + h}, {30.0, 60.0 + h}};
    for (const auto& [x, y] : corners)
        d(0, "VERTEX")(8, "WALLS")(10, x)(20, y)(30, 0.0);
    d(0, "SEQEND")(8, "WALLS");
    // 2 to 4 rooms give 1 to 3 inner walls at equal shares: 3 rooms with w = 240 put them at x =
    // 110 and 190.
    const int rooms = 2 + seq.next(3);
    for (int i = 1; i < rooms; ++i) {
        const double x = 30 + w * i / rooms;
        d.line("WALLS", x, 60, x, 60 + h);
        // A quarter arc of radius 12, from 0 to 90 degrees, at the foot of each inner wall.
        d(0, "ARC")(8, "DOORS")(10, x)(20, 60.0)(30, 0.0)(40, 12.0)(50, 0.0)(51, 90.0);
    }
    for (int i = 0; i < 4; ++i) {
        // i = 0..3 maps to (column, row) (0,0), (1,0), (0,1), (1,1), one circle at each corner of
        // the outer polyline.
        const int column = i % 2, row = i / 2;
        d(0, "CIRCLE")(8, "COLUMNS")(10, 30 + w * column)(20, 60 + h * row)(30, 0.0)(40, 4.0);
    }
    d.text("TEXT", 40, 60 + h - 12, 6, document.title);
    d(0, "ENDSEC");
    return d.end();
}

// The caption text is drawn at half this height, 18 pixels.
constexpr int kBandHeight = 36; // the picture's caption band, pixels

QImage picture(const BodySpec& document, int width, int height, int page = 0) {
    // id * 7 + page gives each TIFF page its own picture.
    Sequence seq(document.id * 7 + page);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120 + seq.next(100), 140 + seq.next(90), 150 + seq.next(80)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 8; ++i) {
        // Rectangles may run past the right or bottom edge; the painter clips them to the image.
        p.fillRect(QRect(seq.next(width), seq.next(height), 20 + seq.next(width / 3),
                         20 + seq.next(height / 3)),
                   QColor(seq.next(256), seq.next(256), seq.next(256)));
    }
    p.setPen(QPen(Qt::black, 3));
    // Width - 5 and height - 5 keep the 3-pixel frame inside the image.
    p.drawRect(QRect(2, 2, width - 5, height - 5));
    // The file's number and title, drawn on a white band along the bottom edge.
    const QRect band(4, height - kBandHeight - 4, width - 8, kBandHeight);
    p.fillRect(band, Qt::white);
    QFont font = p.font();
    font.setPixelSize(kBandHeight / 2);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
               document.number + QStringLiteral("  ") + document.title);
    p.end();
    // They travel with the picture too.
    image.setText(QStringLiteral("Title"), document.number + QStringLiteral(" ") + document.title);
    return image;
}

QByteArray imageBody(const BodySpec& document, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Pictures are 480 x 360; a failed save leaves bytes empty, which is written as an empty body.
    picture(document, 480, 360).save(&buffer, format, 85);
    return bytes;
}

bool writeTiff(const QString& path, const BodySpec& document) {
    // Opening for writing creates or truncates the file; a null handle means it could not be
    // opened.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    constexpr int kPages = 3, kWidth = 400, kHeight = 300;
    const QByteArray description =
        (document.number + QStringLiteral(" ") + document.title).toUtf8();
    bool ok = true;
    // Every page is one directory; the loops stop at the first failed scanline or directory write.
    for (int page = 0; page < kPages && ok; ++page) {
        // Converted to 8-bit grey to match the one sample of 8 bits declared below; a 400-pixel
        // row is 400 bytes.
        const QImage image =
            picture(document, kWidth, kHeight, page).convertToFormat(QImage::Format_Grayscale8);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        // The page's index and the total count, 0..2 of 3.
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(kPages));
        TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, description.constData());
        for (int y = 0; y < kHeight && ok; ++y)
            ok = TIFFWriteScanline(tif, const_cast<uchar*>(image.constScanLine(y)), uint32_t(y),
                                   0) == 1;
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    // The handle is closed on failure too; a partly written file is then left at path.
    TIFFClose(tif);
    return ok;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file that commit moves onto path, so a failed write leaves
    // an existing body untouched.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

bool writeBody(const QString& path, const BodySpec& document) {
    // Compared in lower case, so "TIFF" and "tiff" choose the same writer.
    const QString type = document.type.toLower();
    if (type == QLatin1String("pdf"))
        return writeBytes(path, pdfBody(document));
    if (type == QLatin1String("dxf"))
        return writeBytes(path, dxfBody(document));
    if (type == QLatin1String("png"))
        return writeBytes(path, imageBody(document, "PNG"));
    if (type == QLatin1String("jpg") || type == QLatin1String("jpeg"))
        return writeBytes(path, imageBody(document, "JPEG"));
    if (type == QLatin1String("tif") || type == QLatin1String("tiff"))
        return writeTiff(path, document);
    if (type == QLatin1String("txt"))
        return writeBytes(path, (document.number + QStringLiteral("\n") + document.title +
                                 QStringLiteral("\n\nA plain text document of the sample store.\n"))
                                    .toUtf8());
    // Types the viewer does not open keep a placeholder, so that opening one shows the
    // cannot-open path.
    return writeBytes(path, (QStringLiteral("Placeholder body of ") + document.number +
                             QStringLiteral(" ") + document.title + QStringLiteral(" (") + type +
                             QStringLiteral(")\n"))
                                .toUtf8());
}

} // namespace demosite
