/*
 * Builds three viewer dialogs: file information, cross-references and About. Each Form_Load places
 * its controls with add<> at fixed positions, takes their texts from the language object and
 * connects its one button to unload(). frmInfo shows the nine strings set on it before it loads.
 * frmXref parses the XML text it was given into list rows. frmAbout draws its logo with QPainter,
 * and aboutBox() creates one instance on first call and keeps it.
 */
#include "viewer/control/frminfo.h"

#include "kit/cls_language.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/xml/xmldom.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

frmInfo::frmInfo() : ViewerForm(QStringLiteral("frmInfo")) {}

void frmInfo::Form_Load() {
    setClientSize(4380, 4290);
    // The file name goes in as GetString's argument; with no language object the title is left
    // empty.
    window()->setWindowTitle(m_language ? m_language->GetString(QStringLiteral("DM.Info"), FileName)
                                        : QString());
    // text binds to the form's members by reference, so each row shows the member's value at load
    // time.
    struct Row {
        const char* caption;
        const char* value;
        int top;
        const char* key;
        const QString& text;
    };
    // The tops step by 360, except Description to ParentFolder (1200 to 1920). That gap is room
    // for the description's 645-tall box: 1200 + 645 = 1845.
    const Row rows[] = {
        {"lblCapName", "lblName", 120, "DM.FileName", FileName},
        {"lblCapNumber", "lblNumber", 480, "DM.Number", Number},
        {"lblCapTitle", "lblTitle", 840, "DM.Title", Title},
        {"lblCapDescription", "lblDescription", 1200, "DM.Desc", Description},
        {"lblCapParentFolder", "lblParentFolder", 1920, "DM.Pfolder", ParentFolder},
        {"lblCapFileSize", "lblFileSize", 2280, "DM.Size", Size},
        {"lblCapFileType", "lblFileType", 2640, "DM.Type", FileType},
        {"lblCapUploadDate", "lblUploadDate", 3000, "DM.UploadDate", UploadDate},
        {"lblCapUploadUser", "lblUploadUser", 3360, "DM.UploadUser", UploadUser},
    };
    for (const Row& row : rows) {
        auto* caption = add<QLabel>(row.caption, 120, row.top, 1740, 285);
        // Each caption is the localized text followed by a colon.
        caption->setText(text(m_language, QString::fromLatin1(row.key)) + QLatin1Char(':'));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Only the description row, found by its control name, wraps and gets the taller box.
        const bool description = QLatin1String(row.value) == QLatin1String("lblDescription");
        auto* value = add<QLabel>(row.value, 2040, row.top, 2175, description ? 645 : 285);
        // Plain text, so any markup characters in document values show as typed.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(description);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setText(row.text);
    }
    auto* cmdOK = add<QPushButton>("cmdOK", 1523, 3840, 1335, 375);
    cmdOK->setAutoDefault(false);
    cmdOK->setText(text(m_language, QStringLiteral("DM.Ok")));
    // OK only unloads; the dialog returns nothing.
    connect(cmdOK, &QPushButton::clicked, this, [this] { unload(); });
}

frmXref::frmXref() : ViewerForm(QStringLiteral("frmXref")) {}

void frmXref::Form_Load() {
    setClientSize(3765, 2565);
    window()->setWindowTitle(text(m_language, QStringLiteral("DM.XFInfo")));
    auto* XrefList = add<KeyedList>("XrefList", 0, 0, 3735, 2175);
    XrefList->setView(KeyedList::View::Report);
    // The column widths are 2800 + 850 = 3650, inside the list's 3735.
    XrefList->addColumn(QStringLiteral("Name"), text(m_language, QStringLiteral("DM.RefName")),
                        2800);
    XrefList->addColumn(QStringLiteral("Status"), text(m_language, QStringLiteral("DM.Status")),
                        850);
    auto* cmdClose = add<QPushButton>("cmdClose", 2625, 2220, 1092, 312);
    cmdClose->setAutoDefault(false);
    cmdClose->setText(text(m_language, QStringLiteral("DM.Close")));
    connect(cmdClose, &QPushButton::clicked, this, [this] { unload(); });

    XmlDocument doc;
    doc.loadXML(m_XMLXrefs); // not XML: an empty document, no rows
    const QString ok = text(m_language, QStringLiteral("DM.Ok"));
    const QString missing = text(m_language, QStringLiteral("DM.Missing"));
    // Elements come in document order. Each row has an empty key and the Name attribute as its
    // text.
    for (const XmlNode& xref : doc.getElementsByTagName(QStringLiteral("Xref"))) {
        // The check runs before the row is added, so a faulty element stops the load at that
        // element.
        if (!xref.hasAttribute(QStringLiteral("Name")) ||
            !xref.hasAttribute(QStringLiteral("IsUploaded")))
            raiseError(VbErr::ObjectNotSet);
        ListItem row = XrefList->addItem(QString(), xref.attribute(QStringLiteral("Name")));
        row.addSubItem(
            QStringLiteral("Status"),
            xref.attribute(QStringLiteral("IsUploaded")) == QLatin1String("True") ? ok : missing);
    }
}

namespace viewerforms {

frmAbout::frmAbout() : ViewerForm(QStringLiteral("frmAbout")) {}

QString frmAbout::versionText() {
    // The text is the VIEWER_VERSION_TEXT macro, fixed when the library is built.
    return QStringLiteral(VIEWER_VERSION_TEXT);
}

// A sheet with a folded corner and a red markup stroke over it.
QPixmap frmAbout::logo(int side) {
    // The shape is drawn on a 32-unit grid. For example, side 64 gives s = 2, so every coordinate
    // doubles.
    QPixmap pixmap(side, side);
    // A transparent fill leaves everything outside the sheet see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side / 32.0;
    p.scale(s, s);
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(20, 2);
    sheet.lineTo(27, 9);
    sheet.lineTo(27, 30);
    sheet.lineTo(6, 30);
    sheet.closeSubpath();
    // The gradient runs across the grid from the top-left corner to the bottom-right.
    QLinearGradient paper(0, 0, 32, 32);
    paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1, QColor(0xd8, 0xe0, 0xea));
    p.setPen(QPen(QColor(0x3b, 0x4a, 0x5c), 1.2));
    p.setBrush(paper);
    p.drawPath(sheet);
    p.setBrush(QColor(0xb0, 0xbc, 0xca));
    // The fold triangle is drawn after the outline, over the sheet's cut corner from (20,2) to
    // (27,9).
    p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
    p.setPen(QPen(QColor(0x8a, 0x96, 0xa6), 1));
    // Four grey text lines sit at y 13, 17, 21 and 25, from x 9 to 23.
    for (int y : {13, 17, 21, 25})
        p.drawLine(QPointF(9, y), QPointF(23, y));
    // The ellipse has no brush, so the text lines show through the red ring centred at (17,19).
    p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(17, 19), 8, 6);
    return pixmap;
}

void frmAbout::Form_Load() {
    ViewerFormWindow* w = window();
    setClientSize(4125, 2715);
    // Escape closes the window; the rejected handler below then unloads the form.
    w->escapeCloses = true;
    w->setWindowTitle(text(m_language, QStringLiteral("DM.AboutJw")));
    auto* LogoPicture = add<QLabel>("LogoPicture", 120, 120, 480, 480);
    LogoPicture->setPixmap(logo(32));
    auto* lblTitle = add<QLabel>("lblTitle", 855, 960, 2415, 480);
    auto* lblVersion = add<QLabel>("lblVersion", 1095, 1560, 1935, 225);
    for (QLabel* label : {lblTitle, lblVersion}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    QFont title = lblTitle->font();
    title.setBold(true);
    // The title is 1.3 times the label's own size; for example, 9 pt becomes 11.7 pt.
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lblTitle->setFont(title);
    lblTitle->setStyleSheet(QStringLiteral("color: black"));
    // The etched separator above the button.
    auto* Line1 = add<QFrame>("Line1", 195, 2040, 3720, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    auto* cmdOK = add<QPushButton>("cmdOK", 3000, 2220, 975, 345);
    // OK is the default button, so Enter closes the box.
    cmdOK->setDefault(true);
    lblVersion->setText(m_language
                            ? m_language->GetString(QStringLiteral("DM.Version"), versionText())
                            : QString());
    lblTitle->setText(text(m_language, QStringLiteral("DM.TessorVwr")));
    cmdOK->setText(text(m_language, QStringLiteral("DM.Ok")));
    connect(cmdOK, &QPushButton::clicked, this, [this] { unload(); });
    // Escape and the close box end in the same unload as OK.
    connect(w, &QDialog::rejected, this, [this] { unload(); });
}

frmAbout& aboutBox() {
    // The instance is created on first call and never deleted, so it is shared for the whole run.
    static frmAbout* instance = new frmAbout;
    return *instance;
}

} // namespace viewerforms
