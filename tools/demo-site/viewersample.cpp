// viewer-sample PATH: writes the viewer demo's sample document, a two-page A4 landscape PDF of
// a floor plan (walls, doors, dimension lines, a title block) and its notes page; for a PATH
// ending in ".dxf", the same plan as a drawing on the layers Walls, Doors, Dimensions and Text.
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

namespace {

// DXF group codes and values, one per line.
class Dxf {
public:
    // Each group is two lines, the code and then its value. For example, (8, "Walls") adds
    // "8\nWalls\n".
    Dxf& operator()(int code, const QByteArray& value) {
        m_text += QByteArray::number(code) + '\n' + value + '\n';
        return *this;
    }
    // Numbers use QByteArray::number's default six significant digits, enough for the whole values
    // here, such as 16000 written as "16000".
    Dxf& operator()(int code, double value) { return (*this)(code, QByteArray::number(value)); }
    Dxf& line(const char* layer, double x1, double y1, double x2, double y2) {
        // A LINE has its start in groups 10/20/30 and its end in 11/21/31, with z always 0.
        return (*this)(0, "LINE")(8, layer)(10, x1)(20, y1)(30, 0.0)(11, x2)(21, y2)(31, 0.0);
    }
    Dxf& text(const char* layer, double x, double y, double height, const QByteArray& value) {
        return (*this)(0, "TEXT")(8, layer)(10, x)(20, y)(30, 0.0)(40, height)(1, value);
    }
    const QByteArray& bytes() const { return m_text; }

private:
    QByteArray m_text;
};

// The plan in millimetres: walls red, doors yellow, dimensions blue, room names white/black.
bool writeDxfPlan(const QString& path) {
    Dxf d;
    // Each layer pairs a name with a colour index; group 70 first gives their count, which is 5.
    const std::pair<const char*, int> layers[] = {
        {"0", 7}, {"Walls", 1}, {"Doors", 2}, {"Dimensions", 5}, {"Text", 7}};
    d(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, double(std::size(layers)));
    for (const auto& [name, colour] : layers)
        d(0, "LAYER")(2, name)(70, 0.0)(62, double(colour))(6, "CONTINUOUS");
    d(0, "ENDTAB")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    // The outer walls form a 16000 by 10400 rectangle. A wall at x 9000 and a half-height wall at
    // y 5200 split off the left rooms.
    d.line("Walls", 0, 0, 16000, 0).line("Walls", 16000, 0, 16000, 10400);
    d.line("Walls", 16000, 10400, 0, 10400).line("Walls", 0, 10400, 0, 0);
    d.line("Walls", 9000, 0, 9000, 10400).line("Walls", 0, 5200, 9000, 5200);
    for (int door = 0; door < 3; ++door) {
        // The hinges sit at x 2400, 5600 and 8800 on the y 5200 wall. Each door is a quarter arc
        // of radius 1400 plus an upright leaf line.
        const double x = 2400 + door * 3200;
        d(0, "ARC")(8, "Doors")(10, x)(20, 5200.0)(30, 0.0)(40, 1400.0)(50, 0.0)(51, 90.0);
        d.line("Doors", x, 5200, x, 6600);
    }
    // The overall dimension runs 1000 below the plan, and its label sits just above it.
    d.line("Dimensions", 0, -1000, 16000, -1000);
    d.text("Dimensions", 7400, -800, 300, "16 000");
    d.text("Text", 3500, 7800, 400, "Office");
    d.text("Text", 3000, 2600, 400, "Meeting room");
    d.text("Text", 11500, 5200, 400, "Workshop");
    d(0, "ENDSEC")(0, "EOF");
    QFile file(path);
    // Success needs the file opened and every byte written.
    return file.open(QIODevice::WriteOnly) && file.write(d.bytes()) == d.bytes().size();
}

void titleBlock(QPainter& p, const QRect& page, const QString& title, int sheet) {
    // Units are device dots at 1200 per inch, and the block is 3200 by 900 in the page's
    // bottom-right corner.
    const QRect block(page.right() - 3200, page.bottom() - 900, 3200, 900);
    p.setPen(QPen(Qt::black, 12));
    // The -1 keeps the frame's right and bottom edges inside the page.
    p.drawRect(page.adjusted(0, 0, -1, -1));
    p.drawRect(block);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    // The title fills the block's upper half, and the sheet line fills the lower half.
    p.drawText(block.adjusted(100, 80, -100, -450), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    p.drawText(block.adjusted(100, 450, -100, -80), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sheet %1 of 2   Scale 1:100").arg(sheet));
}

} // namespace

int main(int argc, char** argv) {
    // It shows nothing: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is made before the argument check because fonts and painting need it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer-sample PATH\n");
        // Exit code 2 means wrong usage, and 1 means the file could not be written.
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) {
        if (writeDxfPlan(path))
            return 0;
        std::fprintf(stderr, "viewer-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    // At 1200 dots per inch, the coordinates below are dots; for example, 1500 is 1.25 inch.
    pdf.setResolution(1200);
    pdf.setTitle(QStringLiteral("Ground floor plan"));
    QPainter p(&pdf);
    if (!p.isActive()) {
        std::fprintf(stderr, "viewer-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    // The page rectangle is the writer's paintable area in dots.
    const QRect page(0, 0, pdf.width(), pdf.height());

    // Sheet 1: the plan.
    titleBlock(p, page, QStringLiteral("Ground floor plan"), 1);
    // The PDF plan is the DXF plan at half its numbers. For example, 16000 by 10400 becomes 8000
    // by 5200, and the split at 9000 becomes 4500.
    const QRect outer(1500, 1200, 8000, 5200);
    p.setPen(QPen(Qt::black, 60));
    p.drawRect(outer);
    p.drawLine(outer.left() + 4500, outer.top(), outer.left() + 4500, outer.bottom());
    p.drawLine(outer.left(), outer.top() + 2600, outer.left() + 4500, outer.top() + 2600);
    p.setPen(QPen(Qt::darkGray, 12));
    for (int door = 0; door < 3; ++door) {
        // The hinges at 1200 + door × 1600 are half of the DXF's 2400 + door × 3200. drawArc
        // counts in sixteenths of a degree, so 90 × 16 is a quarter turn.
        const QPoint hinge(outer.left() + 1200 + door * 1600, outer.top() + 2600);
        p.drawArc(QRect(hinge - QPoint(700, 700), QSize(1400, 1400)), 0, 90 * 16);
    }
    // The dimension line lies 500 dots below the plan, with its label in the strip just beneath
    // it.
    p.setPen(QPen(QColor(0x34, 0x65, 0xa4), 10, Qt::DashLine));
    p.drawLine(outer.left(), outer.bottom() + 500, outer.right(), outer.bottom() + 500);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    p.drawText(QRect(outer.left(), outer.bottom() + 550, outer.width(), 300), Qt::AlignCenter,
               QStringLiteral("16 000"));
    p.setPen(Qt::black);
    p.drawText(QRect(outer.left(), outer.top(), 4500, 2600), Qt::AlignCenter,
               QStringLiteral("Office"));
    p.drawText(QRect(outer.left(), outer.top() + 2600, 4500, 2600), Qt::AlignCenter,
               QStringLiteral("Meeting room"));
    p.drawText(QRect(outer.left() + 4500, outer.top(), 3500, 5200), Qt::AlignCenter,
               QStringLiteral("Workshop"));

    // Sheet 2: the notes.
    pdf.newPage();
    titleBlock(p, page, QStringLiteral("General notes"), 2);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    const QStringList notes{QStringLiteral("1. All dimensions in millimetres."),
                            QStringLiteral("2. Check every dimension on site before work starts."),
                            QStringLiteral("3. Doors 900 mm clear opening unless noted."),
                            QStringLiteral("4. Walls 100 mm studs, 12.5 mm board both sides.")};
    // The notes are spaced 500 dots apart, starting at y 1600.
    for (int i = 0; i < notes.size(); ++i)
        p.drawText(QPoint(1500, 1600 + i * 500), notes[i]);
    // The exit code follows whether the painter could finish the PDF.
    return p.end() ? 0 : 1;
}
