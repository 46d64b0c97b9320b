// viewer-sample PATH: writes the viewer demo's sample document, a two-page A4 landscape PDF of
// a floor plan (walls, doors, dimension lines, a title block) and its notes page.
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

namespace {

void titleBlock(QPainter& p, const QRect& page, const QString& title, int sheet) {
    const QRect block(page.right() - 3200, page.bottom() - 900, 3200, 900);
    p.setPen(QPen(Qt::black, 12));
    p.drawRect(page.adjusted(0, 0, -1, -1));
    p.drawRect(block);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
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
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer-sample PATH\n");
        return 2;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(1200);
    pdf.setTitle(QStringLiteral("Ground floor plan"));
    QPainter p(&pdf);
    if (!p.isActive()) {
        std::fprintf(stderr, "viewer-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    const QRect page(0, 0, pdf.width(), pdf.height());

    // Sheet 1: the plan.
    titleBlock(p, page, QStringLiteral("Ground floor plan"), 1);
    const QRect outer(1500, 1200, 8000, 5200);
    p.setPen(QPen(Qt::black, 60));
    p.drawRect(outer);
    p.drawLine(outer.left() + 4500, outer.top(), outer.left() + 4500, outer.bottom());
    p.drawLine(outer.left(), outer.top() + 2600, outer.left() + 4500, outer.top() + 2600);
    p.setPen(QPen(Qt::darkGray, 12));
    for (int door = 0; door < 3; ++door) {
        const QPoint hinge(outer.left() + 1200 + door * 1600, outer.top() + 2600);
        p.drawArc(QRect(hinge - QPoint(700, 700), QSize(1400, 1400)), 0, 90 * 16);
    }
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
    for (int i = 0; i < notes.size(); ++i)
        p.drawText(QPoint(1500, 1600 + i * 500), notes[i]);
    return p.end() ? 0 : 1;
}
