/*
 * Builds the about dialog. Form_Load lays out the logo, title, version label, an etched separator
 * and an OK button in twips, fills their texts from the language object, wires OK, Escape and the
 * close box to unloadWindow, and centres the window. Form_Unload then resets every control pointer
 * to null. The logo pixmap is drawn once from an SVG resource into the image list, which is a
 * member and so is kept from one load to the next.
 */
#include "docmgmt/dialogs/frmabout.h"
#include "platform/forms/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

QString frmAbout::versionText() {
    return QStringLiteral(DOCSTORE_VERSION_TEXT);
}

// Renders the whole SVG scaled into a side-by-side square over a transparent fill, so parts the
// drawing leaves empty stay clear; Form_Load passes the image list's width, 48.
QPixmap frmAbout::logo(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/dialogs/jqlogo.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

void frmAbout::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFormSize(4125, 2715);
    // Fixes the window at the size just set, so the twip positions below never have to follow a
    // resize.
    w->setFixedSize(w->size());
    // The image list lives as long as the object, so later loads reuse the logo drawn on the
    // first.
    if (LogoImageList.count() == 0)
        LogoImageList.add(QStringLiteral("JqLogo"), logo(LogoImageList.imageSize().width()));

    LogoPicture = new QLabel(w);
    LogoPicture->setObjectName(QStringLiteral("LogoPicture"));
    LogoPicture->setPixmap(LogoImageList.image(QStringLiteral("JqLogo")));
    twips::move(LogoPicture, 240, 240, 720, 720); // sized to its image
    lblTitle = new QLabel(w);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion = new QLabel(w);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    for (QLabel* label : {lblTitle, lblVersion}) {
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps markup characters in translated strings from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    twips::move(lblTitle, 1080, 300, 2760, 480);
    twips::move(lblVersion, 1080, 840, 2760, 300);
    // The etched separator: a grey line over a white one.
    Line1 = new QFrame(w);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line2 = new QFrame(w);
    Line2->setObjectName(QStringLiteral("Line2"));
    for (QFrame* line : {Line1, Line2}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
    }
    Line1->setStyleSheet(QStringLiteral("color: #808080"));
    Line2->setStyleSheet(QStringLiteral("color: #ffffff"));
    twips::move(Line1, 120, 1500, 3765, 15);
    twips::move(Line2, 120, 1515, 3765, 15);
    cmdOK = new QPushButton(w);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    twips::move(cmdOK, 2790, 1725, 1095, 375);

    w->setWindowTitle(GetString(LanguageObject, QStringLiteral("DM.AboutDM")));
    lblVersion->setText(GetString(LanguageObject, QStringLiteral("DM.Version"), versionText()));
    lblTitle->setText(GetString(LanguageObject, QStringLiteral("DM.JqDocMgt")));
    cmdOK->setText(GetString(LanguageObject, QStringLiteral("DM.Ok")));

    connect(cmdOK, &QPushButton::clicked, this, [this] { unloadWindow(); });
    w->onEscape = [this] { unloadWindow(); };
    w->onCloseBox = [this] { unloadWindow(); };
    centreOnScreen();
}

void frmAbout::Form_Unload() {
    LogoPicture = lblTitle = lblVersion = nullptr;
    Line1 = Line2 = nullptr;
    cmdOK = nullptr;
}
