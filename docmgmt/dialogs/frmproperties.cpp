/*
 * Builds the properties dialog's controls in code when the form loads, places them at fixed
 * positions that move down when version control is on, and fills them from `properties`. Edits to
 * the name, number, title and description boxes enable Apply. OK and Apply first check the
 * revision date, then copy the boxes back into `properties` and raise SaveProperties through the
 * sink given to connectEvents. The Controls struct exists only between Form_Load and Form_Unload,
 * so every handler that can run later tests m_c first. An event filter on the revision date box
 * inserts the current date when Ctrl is pressed and checks the text when the user leaves the box.
 */
#include "docmgmt/dialogs/frmproperties.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"
#include "platform/xml/xmldom.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Layout numbers in the units twips::move takes. Captions share one left edge and width, and
// fields share another; kVCGrowth is the height the form and everything below the description gain
// when version control is on.
constexpr int kCapLeft = 120, kCapWidth = 1215, kFieldLeft = 1395, kFieldWidth = 2985;
constexpr int kRow = 315, kVCGrowth = 360;
// Length limits: title and revision number through QLineEdit::setMaxLength, description through
// the textChanged handler below.
constexpr int kTitleMax = 50, kDescriptionMax = 200, kRevNumberMax = 10;

// Plain text format, so a caption or value holding markup characters is shown as it is rather than
// read as rich text.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A maxLength of 0 or less keeps the line edit's default limit; only the title and revision number
// boxes pass one.
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 0) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    return b;
}

} // namespace

void frmProperties::Form_Load() {
    FormDialog* w = window();
    // A tool-style dialog with only a title and a close button.
    w->setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The widgets are parented to the window, which owns them; Controls only holds the pointers so
    // handlers can reach them until Form_Unload resets it.
    m_c = std::make_unique<Controls>();
    Controls& c = *m_c;
    c.lblCapName = label(w, "lblCapName");
    c.lblCapNumber = label(w, "lblCapNumber");
    c.lblCapTitle = label(w, "lblCapTitle");
    c.lblCapDescription = label(w, "lblCapDescription");
    c.lblRevNumber = label(w, "lblRevNumber");
    c.lblRevDate = label(w, "lblRevDate");
    c.lblCapParentFolder = label(w, "lblCapParentFolder");
    c.lblCapFileSize = label(w, "lblCapFileSize");
    c.lblCapFileType = label(w, "lblCapFileType");
    c.lblCapUploadDate = label(w, "lblCapUploadDate");
    c.lblCapUploadUser = label(w, "lblCapUploadUser");
    c.lblCapXrefAndFonts = label(w, "lblCapXrefAndFonts");
    c.lblParentFolder = label(w, "lblParentFolder");
    c.lblFileSize = label(w, "lblFileSize");
    c.lblFileType = label(w, "lblFileType");
    c.lblUploadDate = label(w, "lblUploadDate");
    c.lblUploadUser = label(w, "lblUploadUser");
    c.txtName = box(w, "txtName");
    c.txtNumber = box(w, "txtNumber");
    c.txtTitle = box(w, "txtTitle", kTitleMax);
    c.txtDescription = new QPlainTextEdit(w);
    c.txtDescription->setObjectName(QStringLiteral("txtDescription"));
    c.txtDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.txtRevNumber = box(w, "txtRevNumber", kRevNumberMax);
    c.txtRevDate = box(w, "txtRevDate");
    c.Line1_0 = new QFrame(w);
    c.Line1_0->setObjectName(QStringLiteral("Line1(0)"));
    c.Line1_1 = new QFrame(w);
    c.Line1_1->setObjectName(QStringLiteral("Line1(1)"));
    for (QFrame* line : {c.Line1_0, c.Line1_1}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
    }
    c.Line1_0->setStyleSheet(QStringLiteral("color: #808080"));
    c.Line1_1->setStyleSheet(QStringLiteral("color: #ffffff"));
    c.XrefList = new KeyedList(w);
    c.XrefList->setObjectName(QStringLiteral("XrefList"));
    c.XrefList->setView(KeyedList::View::Report);
    c.cmdOk = new QPushButton(w);
    c.cmdOk->setObjectName(QStringLiteral("cmdOk"));
    c.cmdCancel = new QPushButton(w);
    c.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    c.cmdApply = new QPushButton(w);
    c.cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Without auto-default, Enter in a line edit presses none of the three buttons.
    for (QPushButton* b : {c.cmdOk, c.cmdCancel, c.cmdApply})
        b->setAutoDefault(false);
    // Apply stays disabled until something changes; the load's own setText calls can enable it.
    c.cmdApply->setEnabled(false);

    // A change of the four main boxes, by the user or by the load, enables Apply.
    for (QLineEdit* b : {c.txtName, c.txtNumber, c.txtTitle})
        connect(b, &QLineEdit::textChanged, this, [this] {
            if (m_c)
                m_c->cmdApply->setEnabled(true);
        });
    // Pasting 250 characters keeps the first 200 and puts the cursor at the end. The blocker stops
    // the shortened setPlainText from running this handler again, and Apply is enabled either way.
    connect(c.txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_c)
            return;
        QPlainTextEdit* d = m_c->txtDescription;
        if (d->toPlainText().size() > kDescriptionMax) {
            QSignalBlocker block(d);
            d->setPlainText(d->toPlainText().left(kDescriptionMax));
            d->moveCursor(QTextCursor::End);
        }
        m_c->cmdApply->setEnabled(true);
    });
    connect(c.cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(c.cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    // Cancel and the close box unload without saving; only OK and Apply write to `properties`.
    connect(c.cmdCancel, &QPushButton::clicked, this, [this] { unloadWindow(); });
    w->onCloseBox = [this] { unloadWindow(); };
    // Watches the revision date box for the Ctrl shortcut and for focus leaving it (see
    // eventFilter).
    c.txtRevDate->installEventFilter(this);
    // Must run after m_c is created and before the boxes are filled; it reads properties.VCState,
    // so the host has to set VCState before the form loads.
    layOut();

    trap([&] {
        const LanguagePtr& l = LanguageObject;
        const auto cap = [&](QLabel* lb, const char* key) {
            lb->setText(GetString(l, QLatin1String(key)) + QStringLiteral(":"));
        };
        // The file name is passed as a parameter of the localized title text.
        w->setWindowTitle(GetString(l, QStringLiteral("DM.PerProps"), properties.FileName));
        cap(c.lblCapName, "DM.FileName");
        cap(c.lblCapNumber, "DM.Number");
        cap(c.lblCapTitle, "DM.Title");
        cap(c.lblCapDescription, "DM.Desc");
        c.lblRevNumber->setText(GetString(l, QStringLiteral("DM.VC.Revision")));
        c.lblRevDate->setText(GetString(l, QStringLiteral("DM.VC.RevisionDate")));
        cap(c.lblCapParentFolder, "DM.Pfolder");
        cap(c.lblCapFileSize, "DM.Size");
        cap(c.lblCapFileType, "DM.Type");
        cap(c.lblCapUploadDate, "DM.UploadDate");
        cap(c.lblCapUploadUser, "DM.UploadUser");
        cap(c.lblCapXrefAndFonts, "DM.XFFiles");
        c.XrefList->addColumn(QStringLiteral("FileName"),
                              GetString(l, QStringLiteral("DM.FileName")), 1400);
        c.XrefList->addColumn(QStringLiteral("Status"), GetString(l, QStringLiteral("DM.Status")),
                              700);
        c.cmdOk->setText(GetString(l, QStringLiteral("DM.Ok")));
        c.cmdCancel->setText(GetString(l, QStringLiteral("DM.Cancel")));
        c.cmdApply->setText(GetString(l, QStringLiteral("DM.Apply")));

        // Each setText here fires textChanged when the text differs from the empty box, which
        // enables Apply.
        c.txtName->setText(properties.FileName);
        c.txtNumber->setText(properties.Number);
        c.txtTitle->setText(properties.Title);
        if (!properties.Description.isEmpty()) // an empty text is no change
            c.txtDescription->setPlainText(properties.Description);
        c.lblParentFolder->setText(properties.ParentFolder);
        c.lblFileSize->setText(properties.Size);
        c.lblFileType->setText(properties.FileType);
        c.lblUploadDate->setText(properties.UploadDate);
        c.lblUploadUser->setText(properties.UploadUser);
        // Runs inside the same trap, so an error raised while reading the cross-references ends
        // the load's remaining steps.
        fillXrefs();
        // The revision boxes are filled only under version control; otherwise they stay empty and
        // hidden.
        if (properties.VCState) {
            c.txtRevNumber->setText(properties.RevNumber);
            c.txtRevDate->setText(properties.RevDate);
            // A checked-out file can only be looked at. Disabling Apply here comes after the
            // setText calls above enabled it, so it ends up disabled.
            const bool editable = !properties.IsCheckedOut;
            for (QWidget* b : std::initializer_list<QWidget*>{c.txtName, c.txtNumber, c.txtTitle,
                                                              c.txtDescription, c.txtRevNumber,
                                                              c.txtRevDate, c.cmdApply})
                b->setEnabled(editable);
        }
    });
    // Centred only after layOut has fixed the window size.
    centreOnScreen();
}

void frmProperties::layOut() {
    Controls& c = *m_c;
    const bool vc = properties.VCState;
    // With version control the form is 6270 + 360 = 6630 high; without it, 6270.
    setFormSize(4590, 6270 + (vc ? kVCGrowth : 0));
    // The dialog cannot be resized; every position below is absolute.
    window()->setFixedSize(window()->size());
    const auto row = [&](QLabel* cap, QWidget* field, int top, int height = kRow) {
        // The caption sits 45 below its field's top and is 255 high, so its text lines up with the
        // text inside the field.
        twips::move(cap, kCapLeft, top + 45, kCapWidth, 255);
        twips::move(field, kFieldLeft, top, kFieldWidth, height);
    };
    row(c.lblCapName, c.txtName, 120);
    row(c.lblCapNumber, c.txtNumber, 510);
    row(c.lblCapTitle, c.txtTitle, 900);
    row(c.lblCapDescription, c.txtDescription, 1290, 855);
    // The description box ends at 2145. The revision number row then starts at 2225, and the
    // revision date row at 2225 + 315 + 80 = 2620.
    const int descBottom = 1290 + 855;
    // The revision rows: the name box's left, width and height, 80 twips apart; their captions
    // the upload-date caption's left, width and height, at their boxes' tops.
    twips::move(c.txtRevNumber, kFieldLeft, descBottom + 80, kFieldWidth, kRow);
    twips::move(c.txtRevDate, kFieldLeft, descBottom + 80 + kRow + 80, kFieldWidth, kRow);
    twips::move(c.lblRevNumber, kCapLeft, descBottom + 80, kCapWidth, kRow);
    twips::move(c.lblRevDate, kCapLeft, descBottom + 80 + kRow + 80, kCapWidth, kRow);
    for (QWidget* w : std::initializer_list<QWidget*>{c.txtRevNumber, c.txtRevDate, c.lblRevNumber,
                                                      c.lblRevDate})
        w->setVisible(vc);
    // Under version control the separator moves from 2235 to 2955, below the revision date row.
    const int lineTop = 2235 + (vc ? 720 : 0);
    twips::move(c.Line1_0, 60, lineTop, 4350, 15);
    twips::move(c.Line1_1, 60, lineTop + 30, 4350, 15);
    const int folderTop = 2390 + (vc ? 610 : 0);
    twips::move(c.lblCapParentFolder, kCapLeft, folderTop, kCapWidth - (vc ? 30 : 0), 255);
    twips::move(c.lblParentFolder, kFieldLeft, folderTop, kFieldWidth, 255);
    // The lower block of rows, the cross-reference list and the buttons all move down by the same
    // 360 the form grew.
    const int shift = vc ? kVCGrowth : 0;
    const std::pair<QLabel*, QLabel*> rows[] = {{c.lblCapFileSize, c.lblFileSize},
                                                {c.lblCapFileType, c.lblFileType},
                                                {c.lblCapUploadDate, c.lblUploadDate},
                                                {c.lblCapUploadUser, c.lblUploadUser}};
    // Without version control the four rows sit at 2900, 3230, 3560 and 3890; with it, at 3260,
    // 3590, 3920 and 4250.
    int top = 2900 + shift;
    for (auto [cap, value] : rows) {
        twips::move(cap, kCapLeft, top, kCapWidth, 255);
        twips::move(value, kFieldLeft, top, kFieldWidth, 255);
        top += 330;
    }
    twips::move(c.lblCapXrefAndFonts, kCapLeft, 4200 + shift, 4260, 255);
    twips::move(c.XrefList, kCapLeft, 4470 + shift, 4260, 930);
    twips::move(c.cmdOk, 900, 5460 + shift, 1095, 375);
    twips::move(c.cmdCancel, 2085, 5460 + shift, 1095, 375);
    twips::move(c.cmdApply, 3270, 5460 + shift, 1095, 375);
}

// Empty or unparsable XML leaves the cross-reference list empty. Each XrefFile element becomes one
// row: its FileName as the text, and a Status column reading the "DM.Ok" text for "1" and the
// "DM.Missing" text for any other value.
void frmProperties::fillXrefs() {
    XmlDocument doc;
    if (properties.XMLXrefs.isEmpty() || !doc.loadXML(properties.XMLXrefs))
        return;
    const LanguagePtr& l = LanguageObject;
    for (const XmlNode& file : doc.getElementsByTagName(QStringLiteral("XrefFile"))) {
        // An element missing either attribute raises error 91.
        if (!file.hasAttribute(QStringLiteral("FileName")) ||
            !file.hasAttribute(QStringLiteral("Status")))
            raiseError(91, QStringLiteral("Object variable or With block variable not set"));
        ListItem item =
            m_c->XrefList->addItem(QString(), file.attribute(QStringLiteral("FileName")));
        item.addSubItem(QStringLiteral("Status"),
                        file.attribute(QStringLiteral("Status")) == QLatin1String("1")
                            ? GetString(l, QStringLiteral("DM.Ok"))
                            : GetString(l, QStringLiteral("DM.Missing")));
    }
}

void frmProperties::Form_Unload() {
    // Widgets are not deleted here, only the pointer struct. Handlers still connected see m_c
    // empty and do nothing.
    m_c.reset();
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
    if (m_c && watched == m_c->txtRevDate) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Pressing the Ctrl key itself writes the current date into the box in the short date
            // format.
            if (key->key() == Qt::Key_Control && (key->modifiers() & Qt::ControlModifier))
                trap([&] { m_c->txtRevDate->setText(FormatShortDate(QDate::currentDate())); });
        } else if (event->type() == QEvent::FocusOut) {
            // Another control of the dialog took the focus; a message box or another window
            // taking it is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // CheckDate is queued so it runs after the focus change has finished, with the text
            // the box held when it was left. A message box opened by CheckDate takes the focus
            // with another reason, so it does not trigger a second check.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::MouseFocusReason) {
                QPointer<QLineEdit> box = m_c->txtRevDate;
                const QString text = box->text();
                QMetaObject::invokeMethod(
                    this, [this, text] { CheckDate(text); }, Qt::QueuedConnection);
            }
        }
    }
    return DialogForm::eventFilter(watched, event);
}

// Error numbers other than a type mismatch are thrown on to trap, and valid stays false.
bool frmProperties::CheckDate(const QVariant& dateText) {
    bool valid = false;
    trap([&] {
        const QString text = dateText.toString();
        if (text.isEmpty()) {
            valid = true;
            return;
        }
        bool isDate = true;
        try {
            const QDateTime date = CDateLocal(text);
            // A text that parses but falls outside years 1 to 9999 counts as invalid, like one
            // that does not parse.
            isDate = date.date().year() >= 1 && date.date().year() <= 9999;
        } catch (const VbError& e) {
            if (e.number != VbErr::TypeMismatch)
                throw;
            isDate = false;
        }
        if (!isDate) {
            const QString message = GetString(LanguageObject, QStringLiteral("DM.VC.InvalidDate"));
            // The localized message serves as both the prompt and the title.
            MsgBox(message, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbCritical, message);
            if (m_c)
                m_c->txtRevDate->setFocus(Qt::OtherFocusReason);
            return;
        }
        valid = true;
    });
    return valid;
}

void frmProperties::SaveChanges() {
    // Nothing is stored unless the revision date passes CheckDate.
    if (!m_c || !CheckDate(m_c->txtRevDate->text()))
        return;
    Controls& c = *m_c;
    properties.FileName = c.txtName->text();
    properties.Number = c.txtNumber->text();
    properties.Title = c.txtTitle->text();
    properties.Description = c.txtDescription->toPlainText();
    const QString revDate = c.txtRevDate->text();
    // An empty date stays empty; any other accepted text is re-read and stored as yyyy-MM-dd.
    properties.RevDate = revDate.isEmpty()
                             ? QString()
                             : CDateLocal(revDate).date().toString(QStringLiteral("yyyy-MM-dd"));
    properties.RevNumber = c.txtRevNumber->text();
    // The receiver reads the saved values back through the form's properties.
    if (SaveProperties)
        SaveProperties();
}

void frmProperties::cmdOk_Click() {
    if (!m_c || !CheckDate(m_c->txtRevDate->text()))
        return;
    // SaveProperties can make the receiver unload or delete the form, so unloading happens only if
    // the object still exists.
    QPointer<frmProperties> self(this);
    SaveChanges();
    if (self)
        unloadWindow();
}

void frmProperties::cmdApply_Click() {
    if (!m_c || !CheckDate(m_c->txtRevDate->text()))
        return;
    QPointer<frmProperties> self(this);
    SaveChanges();
    // The receiver may have unloaded the form during SaveChanges, which empties m_c.
    if (self && m_c)
        m_c->cmdApply->setEnabled(false);
}

void frmProperties::setTextBoxEnabled(const QString& name, bool enabled) {
    // Looks up a child of the window by object name, for example "txtTitle"; an unknown name
    // changes nothing.
    if (QWidget* box = window()->findChild<QWidget*>(name))
        box->setEnabled(enabled);
}

void frmProperties::connectEvents(const EventSink& sink) {
    // The event carries no arguments; the values travel in `properties`.
    SaveProperties = [sink] { sink(QStringLiteral("SaveProperties"), {}); };
}
