/*
 * Builds test documents at run time, either through Qt's painters and image writers and libtiff,
 * or by assembling raw PDF object text and DXF group code pairs in memory and handing them to
 * writeBytes. The hand-built PDFs number their objects by position in the list given to
 * pdfobjects::fromObjects, so each "n 0 R" reference has to match that order. The CALS writer runs
 * a picture through libtiff's Group 4 encoder in a scratch TIFF and keeps only the raw strip. The
 * encrypted PDF derives its key material with a local RC4 and Qt's MD5.
 */
#include "support/docfixtures.h"

#include "tools/demo-site/pdfobjects.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <tiffio.h>

namespace docfixtures {
namespace {

// Truncates any existing file, and succeeds only when every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

using pdfobjects::stream;

// A 100 x 80 picture is white with a black 50 x 40 block at the top left.
QImage testPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width / 2, height / 2), Qt::black);
    return image;
}

// The first loop is the RC4 key schedule, cycling through the key bytes; the second XORs the
// keystream into data. The same call therefore encrypts and decrypts.
QByteArray rc4(const QByteArray& key, const QByteArray& data) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(data[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

} // namespace

// A resolution of 72 makes one painter unit one point, so the square coordinates are in points
// from the top left.
bool writePdf(const QString& path, const QList<QSizeF>& sizes) {
    if (sizes.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(sizes.first(), QPageSize::Point));
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    // Each page's size has to be set before newPage() so the new page takes it.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(sizes[i], QPageSize::Point));
            writer.newPage();
        }
        if (i == 0)
            p.fillRect(QRectF(100, 100, 50, 50), QColor(255, 0, 0));
        // The blue square's right edge is at x = 250, so it is drawn only when page 2 is at least
        // that wide.
        if (i == 1 && sizes[i].width() >= 250)
            p.fillRect(QRectF(200, 100, 50, 50), QColor(0, 0, 255));
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 20), QStringLiteral("Page %1").arg(i + 1));
    }
    // end() finishes the file and reports whether writing it succeeded.
    return p.end();
}

bool writeA4Pdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.setPen(QPen(Qt::black, 0.5));
        // 60 rows 12 pt apart run from y = 60 to 768, inside A4's 842 pt height.
        for (int row = 0; row < 60; ++row)
            p.drawText(QPointF(40, 60 + row * 12),
                       QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy "
                                      "dog, 0123456789")
                           .arg(i + 1)
                           .arg(row + 1));
        p.setPen(QPen(QColor(0, 0, 160), 1));
        // Each line runs from the top edge at x = 300 + 6k to the bottom edge at x = 520 - 5k, so
        // the 40 lines cross each other.
        for (int k = 0; k < 40; ++k)
            p.drawLine(QPointF(300 + k * 6, 200), QPointF(520 - k * 5, 780));
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawEllipse(QPointF(420, 480), 100, 60);
        p.drawRect(QRectF(320, 560, 200, 120));
    }
    return p.end();
}

bool writeLayersPdf(const QString& path, int pages) {
    // y in PDF space runs up: a square at (x, y) from the top left of a 200 pt page sits at
    // 200 - y - size.
    const QByteArray content = "/OC /oc1 BDC 1 0 0 rg 20 120 60 60 re f EMC\n"
                               "/OC /oc2 BDC 0 0 1 rg 120 20 60 60 re f EMC\n";
    // Objects: 1 catalog, 2 pages, 3 content, 4 and 5 the groups, 6.. the pages.
    QByteArray kids;
    // Page k (from 0) is object 6 + k, after the catalog, page tree, shared content and two
    // groups.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(6 + i) + " 0 R ";
    // Only group 4 (Walls) is listed under /ON in the default configuration, so Notes starts
    // hidden.
    const QByteArray catalog =
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R] "
        "/D << /Order [4 0 R 5 0 R] /ON [4 0 R] /OFF [5 0 R] >> >> >>";
    QList<QByteArray> objects = {
        catalog, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        stream(content), "<< /Type /OCG /Name (Walls) >>", "<< /Type /OCG /Name (Notes) >>"};
    // Every page shares content object 3 and maps the names oc1 and oc2 used in that stream to
    // groups 4 and 5.
    for (int i = 0; i < pages; ++i)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R "
                   "/Resources << /Properties << /oc1 4 0 R /oc2 5 0 R >> >> >>";
    return writeBytes(path, pdfobjects::fromObjects(objects));
}

// The square is drawn in unrotated media box space, 10 to 60 pt from the bottom left.
bool writeRotatedPdf(const QString& path) {
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate 90 /Contents 4 0 R >>",
        stream("1 0 0 rg 10 10 50 50 re f\n")};
    return writeBytes(path, pdfobjects::fromObjects(objects));
}

// The font dictionary (object 5) names Helvetica with no font file, so viewers must supply the
// font.
bool writeHelveticaPdf(const QString& path) {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                            "/Resources << /Font << /F1 5 0 R >> >> >>";
    const QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                                       stream("BT /F1 24 Tf 20 100 Td (Hello) Tj ET\n"),
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    return writeBytes(path, pdfobjects::fromObjects(objects));
}

// For 3 pages: page objects 4, 6 and 8 and content objects 5, 7 and 9; the font stays object 3
// whatever the page count.
bool writeLaterFontPdf(const QString& path, int pages, int fontPage) {
    // 1 catalog, 2 page tree, 3 the font; page k (from 1) is object 2k + 2, its content 2k + 3.
    QByteArray kids;
    for (int k = 1; k <= pages; ++k)
        kids += QByteArray::number(2 * k + 2) + " 0 R ";
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                     QByteArray::number(pages) + " >>",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    // Only the fontPage gets a /Resources entry; every other page draws a single diagonal line and
    // uses no font.
    for (int k = 1; k <= pages; ++k) {
        const QByteArray content = QByteArray::number(2 * k + 3);
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents " + content +
                       " 0 R" + (k == fontPage ? " /Resources << /Font << /F1 3 0 R >> >>" : "") +
                       " >>";
        objects << stream(k == fontPage ? "BT /F1 24 Tf 20 100 Td (Hello) Tj ET\n"
                                        : "10 10 m 290 190 l S\n");
    }
    return writeBytes(path, pdfobjects::fromObjects(objects));
}

bool writeLockedPdf(const QString& path) {
    // The standard security handler, revision 2 (40-bit RC4): O from the owner password, U
    // from the user password "secret", so no empty password opens it.
    static const unsigned char padding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41,
                                              0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                                              0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80,
                                              0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    // Every password is padded or cut to exactly 32 bytes by appending this block and keeping the
    // first 32.
    const QByteArray pad(reinterpret_cast<const char*>(padding), 32);
    auto padded = [&](const QByteArray& password) { return (password + pad).left(32); };
    const QByteArray id = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
    const QByteArray ownerKey =
        QCryptographicHash::hash(padded("owner"), QCryptographicHash::Md5).left(5);
    const QByteArray o = rc4(ownerKey, padded("secret"));
    // -4 is written as four bytes, lowest first (FC FF FF FF), which then go into the key hash.
    const int32_t permissions = -4;
    QByteArray p(4, '\0');
    for (int i = 0; i < 4; ++i)
        p[i] = char((uint32_t(permissions) >> (8 * i)) & 0xFF);
    // The file key hashes the padded user password, O, the permission bytes and the first ID
    // entry, keeping 5 bytes for 40-bit RC4.
    const QByteArray key =
        QCryptographicHash::hash(padded("secret") + o + p + id, QCryptographicHash::Md5).left(5);
    const QByteArray u = rc4(key, pad);
    // The page has no content stream and the catalog holds no strings, so nothing besides the O
    // and U entries needs the key.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P " +
            QByteArray::number(permissions) + " >>"};
    // The trailer's /ID has to carry the same bytes that went into the key hash.
    return writeBytes(path, pdfobjects::fromObjects(objects, "/Encrypt 4 0 R /ID [<" + id.toHex() +
                                                                 "> <" + id.toHex() + ">]"));
}

bool writePng(const QString& path, int width, int height) {
    return testPicture(width, height).save(path, "PNG");
}

bool writeTiff(const QString& path, int width, int height) {
    return testPicture(width, height).save(path, "TIFF");
}

bool writeMultiPageTiff(const QString& path, int pages, int width, int height) {
    return writeMultiPageTiff(path, QList<QSize>(pages, QSize(width, height)));
}

// Tags are set again for each frame because TIFFWriteDirectory closes the current frame and starts
// a new, empty one.
bool writeMultiPageTiff(const QString& path, const QList<QSize>& sizes) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return false;
    const int pages = int(sizes.size());
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        const int width = sizes[page].width(), height = sizes[page].height();
        // One byte per pixel: 8 bits and one sample each.
        QByteArray row(width, '\0');
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
        // Writing stops at the first failed scanline or directory, and the file is still closed.
        for (int y = 0; y < height && ok; ++y) {
            for (int x = 0; x < width; ++x)
                row[x] = char(x >= 10 && x < 30 && y >= 10 && y < 30 ? 0 : 40 * (page + 1));
            ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// For 300 x 200: columns 100 to 199 of rows 0 to 99 are black, plus a 200-pixel diagonal from the
// top left.
QImage calsPicture(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    // Index 0 is white and 1 black, so fill(0) clears the picture to white.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < height / 2; ++y)
        for (int x = width / 3; x < 2 * width / 3; ++x)
            image.setPixel(x, y, 1);
    for (int i = 0; i < std::min(width, height); ++i)
        image.setPixel(i, i, 1);
    return image;
}

// Expects a Format_Mono image: its rows are packed 1-bit pixels, most significant bit first, which
// matches MINISWHITE with 0 as white.
bool writeGroupFour(const QImage& image, const QString& path) {
    TIFF* out = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!out)
        return false;
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(out, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4));
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
    // A single strip of the full height lets groupFour read all the compressed data back as strip
    // 0.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height()));
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y)
        ok =
            TIFFWriteScanline(out, const_cast<uchar*>(image.constScanLine(y)), uint32_t(y), 0) == 1;
    TIFFClose(out);
    return ok;
}

// The Group 4 data of a picture, encoded by libtiff into a TIFF file and read back raw.
QByteArray groupFour(const QImage& image, const QString& scratch) {
    if (!writeGroupFour(image, scratch))
        return {};
    TIFF* in = TIFFOpen(scratch.toLocal8Bit().constData(), "r");
    if (!in)
        return {};
    // The raw size is the compressed byte count of the only strip; a short read yields empty data,
    // which the caller treats as failure.
    const tmsize_t size = TIFFRawStripSize(in, 0);
    QByteArray data(size > 0 ? size : 0, Qt::Uninitialized);
    if (size > 0 && TIFFReadRawStrip(in, 0, data.data(), size) != size)
        data.clear();
    TIFFClose(in);
    QFile::remove(scratch);
    return data;
}

// Pads with spaces or cuts to exactly 128 bytes.
QByteArray record(const QByteArray& text) {
    return text.leftJustified(128, ' ', true);
}

bool writeGroupFourTiff(const QString& path, const QImage& picture) {
    return writeGroupFour(picture.convertToFormat(QImage::Format_Mono), path);
}

bool writeCals(const QString& path, int width, int height, double keepData,
               const QList<QByteArray>& records) {
    // The scratch TIFF sits next to the output file, and groupFour removes it after reading it
    // back.
    QByteArray data = groupFour(calsPicture(width, height), path + QStringLiteral(".g4.tif"));
    if (data.isEmpty())
        return false;
    // With 1000 bytes of data, keepData 0.5 keeps the first 500.
    if (keepData < 1)
        data.truncate(qsizetype(data.size() * keepData));
    // 11 records make 1408 bytes; the loop below pads with 5 blank records to 2048.
    QList<QByteArray> header = {"srcdocid: DOCSTORE-TEST",
                                "dstdocid: NONE",
                                "txtfilid: NONE",
                                "figid: NONE",
                                "srcgph: NONE",
                                "docls: NONE",
                                "rtype: 1",
                                "rorient: 000,270",
                                "rpelcnt: " + QByteArray::number(width).rightJustified(6, '0') +
                                    "," + QByteArray::number(height).rightJustified(6, '0'),
                                "rdensty: 0200",
                                "notes: NONE"};
    for (const QByteArray& replacement : records) {
        // The key runs up to and including the colon, so "rpelcnt: 900000,900000" replaces the
        // record that starts with "rpelcnt:". A replacement without a colon gives an empty key,
        // which every record starts with, so it replaces them all.
        const QByteArray key = replacement.left(replacement.indexOf(':') + 1);
        for (QByteArray& r : header)
            if (r.startsWith(key))
                r = replacement;
    }
    QByteArray bytes;
    for (const QByteArray& r : header)
        bytes += record(r);
    while (bytes.size() < 2048)
        bytes += record("");
    return writeBytes(path, bytes + data);
}

// DXF text from group code and value pairs.
class DxfText {
public:
    DxfText& operator()(int code, const QByteArray& value) {
        m_text += QByteArray::number(code) + "\n" + value + "\n";
        return *this;
    }
    // Numbers are formatted by QByteArray::number, so 100.0 is written as "100".
    DxfText& operator()(int code, double value) { return (*this)(code, QByteArray::number(value)); }
    // Group 70 carries the layer count in the table header and 0 flags in each layer entry; 62 is
    // the colour and 6 the line type.
    DxfText& layerTable(const QList<std::tuple<QByteArray, int>>& layers) {
        (*this)(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, double(layers.size()));
        for (const auto& [name, colour] : layers)
            (*this)(0, "LAYER")(2, name)(70, 0.0)(62, double(colour))(6, "CONTINUOUS");
        return (*this)(0, "ENDTAB")(0, "ENDSEC");
    }
    DxfText& line(const QByteArray& layer, double x1, double y1, double x2, double y2) {
        // Codes 10/20/30 are the start point and 11/21/31 the end point.
        return (*this)(0, "LINE")(8, layer)(10, x1)(20, y1)(30, 0.0)(11, x2)(21, y2)(31, 0.0);
    }
    // Appends the EOF marker and returns the whole text.
    QByteArray end() { return (*this)(0, "EOF").m_text; }

private:
    QByteArray m_text;
};

bool writeDxf(const QString& path) {
    DxfText d;
    // A negative colour marks a layer as off in DXF, which is how Notes gets colour 5 and starts
    // hidden.
    d.layerTable({{"0", 7}, {"Walls", 1}, {"Notes", -5}});
    d(0, "SECTION")(2, "ENTITIES");
    d.line("Walls", 0, 0, 100, 0);
    // 90 gives the vertex count (3) and 70 = 0 leaves the polyline open; each 10/20 pair is one
    // vertex.
    d(0, "LWPOLYLINE")(8, "0")(90, 3.0)(70, 0.0)(10, 0.0)(20, 10.0)(10, 50.0)(20, 60.0)(10, 100.0)(
        20, 10.0);
    d(0, "CIRCLE")(8, "Walls")(10, 50.0)(20, 30.0)(30, 0.0)(40, 10.0);
    // 50 and 51 are the start and end angles in degrees, giving the upper half circle.
    d(0, "ARC")(8, "Notes")(10, 80.0)(20, 40.0)(30, 0.0)(40, 10.0)(50, 0.0)(51, 180.0);
    d(0, "TEXT")(8, "Walls")(10, 20.0)(20, 40.0)(30, 0.0)(40, 8.0)(1, "AB");
    d(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeTextDxf(const QString& path) {
    DxfText d;
    d.layerTable({{"0", 7}});
    d(0, "SECTION")(2, "ENTITIES");
    d(0, "TEXT")(8, "0")(10, 5.0)(20, 5.0)(30, 0.0)(40, 40.0)(1, "T");
    d(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeEmptyDxf(const QString& path) {
    DxfText d;
    d.layerTable({{"0", 7}, {"Walls", 1}});
    d(0, "SECTION")(2, "ENTITIES")(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeCornerMarkDxf(const QString& path) {
    DxfText d;
    d.layerTable({{"0", 1}});
    d(0, "SECTION")(2, "ENTITIES");
    d.line("0", 0, 0, 100, 0).line("0", 100, 0, 100, 100).line("0", 100, 100, 0, 100);
    d.line("0", 0, 100, 0, 0);
    // 21 horizontal lines at y = 75 to 95 fill the 20 x 20 mark.
    for (int i = 0; i <= 20; ++i)
        d.line("0", 5, 75 + i, 25, 75 + i);
    d(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeNestedDxf(const QString& path, int depth) {
    DxfText d;
    d.layerTable({{"0", 7}});
    d(0, "SECTION")(2, "BLOCKS");
    // Each block is defined before the block that inserts it. With depth 3 the model inserts B2 at
    // the origin, B2 inserts B1 at (1,1) and B1 inserts B0 at a further (1,1), so the line lands
    // at (2,2)-(12,12).
    for (int k = 0; k < depth; ++k) {
        const QByteArray name = "B" + QByteArray::number(k);
        d(0, "BLOCK")(8, "0")(2, name)(70, 0.0)(10, 0.0)(20, 0.0)(30, 0.0)(3, name);
        if (k == 0)
            d.line("0", 0, 0, 10, 10);
        else
            d(0, "INSERT")(8, "0")(2, "B" + QByteArray::number(k - 1))(10, 1.0)(20, 1.0)(30, 0.0);
        d(0, "ENDBLK")(8, "0");
    }
    d(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    d(0, "INSERT")(8, "0")(2, "B" + QByteArray::number(depth - 1))(10, 0.0)(20, 0.0)(30, 0.0);
    d(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeArrayDxf(const QString& path, int cols, int rows) {
    DxfText d;
    d.layerTable({{"0", 7}});
    d(0, "SECTION")(2, "BLOCKS");
    d(0, "BLOCK")(8, "0")(2, "CELL")(70, 0.0)(10, 0.0)(20, 0.0)(30, 0.0)(3, "CELL");
    d.line("0", 0, 0, 1, 1);
    d(0, "ENDBLK")(8, "0");
    d(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    // 70 and 71 are the column and row counts, and 44 and 45 the spacing. With 3 x 2 the copies
    // start at x = 0, 2, 4 and y = 0, 2.
    d(0, "INSERT")(8, "0")(2, "CELL")(10, 0.0)(20, 0.0)(30, 0.0)(70, double(cols))(
        71, double(rows))(44, 2.0)(45, 2.0);
    d(0, "ENDSEC");
    return writeBytes(path, d.end());
}

bool writeSvg(const QString& path, int width, int height) {
    // width and height equal the view box, so one user unit maps to one pixel at natural size.
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "width=\"" +
                           QByteArray::number(width) + "\" height=\"" + QByteArray::number(height) +
                           "\" viewBox=\"0 0 " + QByteArray::number(width) + " " +
                           QByteArray::number(height) +
                           "\">\n<rect x=\"10\" y=\"10\" width=\"50\" height=\"30\" "
                           "fill=\"#ff0000\"/>\n</svg>\n";
    return writeBytes(path, svg);
}

} // namespace docfixtures
