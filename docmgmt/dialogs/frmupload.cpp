// The wizard's frame: load, lifetime, navigation between the pages and the focus ring.
#include "docmgmt/dialogs/frmupload.h"
#include "connector/iconnector.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- the form object ----

frmUpload::frmUpload(QObject* parent) : DialogForm(QStringLiteral("frmUpload")) {
    // The parent is set after construction; the DialogForm base only receives the form name.
    setParent(parent);
}

frmUpload::~frmUpload() {
    // The window outlives the object until the event loop deletes it: its controls stop
    // reporting to the object now.
    if (UploadWindow* w = m_window)
        for (QWidget* child : w->findChildren<QWidget*>())
            child->removeEventFilter(w);
    releaseOnUnload();
}

void frmUpload::connectEvents(const EventSink& sink) {
    // Each event goes to the sink under its own name, with the XML text as its one argument or,
    // for GetNextNumber, no argument.
    NewFile = [sink](const QString& xml) { sink(QStringLiteral("NewFile"), {xml}); };
    UpdateThumbnails = [sink](const QString& xml) {
        sink(QStringLiteral("UpdateThumbnails"), {xml});
    };
    GetNextNumber = [sink] { sink(QStringLiteral("GetNextNumber"), {}); };
    RaiseError = [sink](const QString& xml) { sink(QStringLiteral("RaiseError"), {xml}); };
}

void frmUpload::setUploadMode(int mode) {
    // The mode goes through CInt inside a trap labelled " UploadMode", so a conversion error is
    // handled there.
    trap(QStringLiteral(" UploadMode"), [&] { UploadMode = CInt(mode); });
}

void frmUpload::oErr_RaiseError(const QString& sXML) {
    if (RaiseError)
        RaiseError(sXML);
}

QString frmUpload::S(const QString& key, const std::optional<QString>& p1,
                     const std::optional<QString>& p2) const {
    // Without a language object every text is empty; p1 and p2 are passed on as the text's
    // optional parameters.
    return settings.LanguageObject ? settings.LanguageObject->GetString(key, p1, p2) : QString();
}

bool frmUpload::VCState() const {
    // Raises ObjectNotSet when no Parent is set, for example after releaseOnUnload has cleared it.
    if (!Parent)
        raiseError(VbErr::ObjectNotSet);
    return Parent->vcStateOn();
}

bool frmUpload::checkInMode() const {
    // Check-in needs both a loaded check-in list and version control switched on.
    return m_checkIn.on && VCState();
}

int32_t frmUpload::Height() {
    // Goes through window() first, as Width does, then returns the size fixed by UploadWindow.
    window();
    return UploadWindow::formHeight();
}

int32_t frmUpload::Width() {
    window();
    return UploadWindow::formWidth();
}

UploadWindow* frmUpload::window() {
    DialogForm::window();
    return m_window;
}

// Load: the window and its controls, then the texts, columns and images.
void frmUpload::Form_Load() {
    FormDialog* frame = DialogForm::window();
    // Escape acts as a click on cmdNav(1), which cancels a running upload and unloads.
    frame->onEscape = [this] {
        if (m_window)
            m_window->cmdNav[1]->click();
    };
    frame->onCloseBox = [this] { Form_CloseBox(); };
    frame->onActivate = [this] { Form_Activate(); };
    auto* w = new UploadWindow(*this, ImgLstUpload, frame);
    m_window = w;
    // Buttons 1 to 4 are Cancel, Back, Next and Upload/Done, as handled in cmdNav_Click.
    for (int16_t i = 1; i <= 4; ++i)
        connect(w->cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    connect(w->UploadTree, &KeyedTree::MouseMove, this, [this](int button, int, float x, float y) {
        // Only while the left button (bit 1) is held does moving over a node select it.
        if (m_window && (button & 1))
            if (QTreeWidgetItem* node = m_window->UploadTree->hitTest(x, y))
                m_window->UploadTree->setCurrentItem(node);
    });
    connect(w->UploadTree, &KeyedTree::NodeCheck, this,
            [this](QTreeWidgetItem* node) { UploadTree_NodeCheck(node); });
    connect(w->UploadTree, &KeyedTree::NodeClick, this,
            [this](QTreeWidgetItem* node) { UploadTree_NodeClick(node); });
    // Nodes the tree drops take their places in the session's tree with them.
    connect(w->UploadTree->model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_tree.forgetNodes(); });
    connectPages(*w);
    trap(QStringLiteral(" frmUpload_Load"), [&] {
        // Every per-session part restarts on each load: page 1, step 0, an empty check-in list and
        // no page built yet, so pages 2 to 5 are built on their first visit.
        m_tree.reset();
        m_pages.reset();
        m_run.reset();
        m_session.clear();
        m_checkIn.list = XmlDocument();
        UploadMode = 0;
        iCurrentPage = 1;
        iStep = 0;
        m_files.reset();
        w->loadTexts();
        bPage2Built = bPage3Built = bPage4Built = bPage5Built = false;
        m_run.clearThumbnails();
    });
}

QWidget* frmUpload::control(const QString& name) {
    // An unknown name returns a null pointer.
    return window()->controls.value(name);
}

void frmUpload::centreWindow() {
    window();
    centreOnScreen();
}

void frmUpload::Show(bool modal) {
    showWindow(modal);
}

void frmUpload::Form_Activate() {
    trap(QStringLiteral(" frmUpload_Activate"), [&] {
        // The Add button gets the focus only when it can take it.
        if (m_window && m_window->cmdAdd->isEnabled())
            m_window->cmdAdd->setFocus(Qt::ActiveWindowFocusReason);
    });
}

void frmUpload::releaseOnUnload() {
    // Their events no longer reach the wizard; a Connector still running finishes on its own.
    for (std::shared_ptr<IConnector>* connector : {&mConnector, &mThumbConnector}) {
        // Running this twice, from Form_Unload and then from the destructor, is harmless: the
        // pointers are already empty the second time.
        if (*connector)
            QObject::disconnect(connector->get(), nullptr, this, nullptr);
        connector->reset();
    }
    Parent = nullptr;
}

// Unload may run inside a handler of the window's own controls: the window is hidden and
// deleted once control is back in the event loop.
void frmUpload::Unload() {
    unloadWindow();
}

void frmUpload::Form_Unload() {
    // Forgets the window so handlers that test m_window stop; the widgets themselves go with the
    // window.
    m_window.clear();
    releaseOnUnload();
}

void frmUpload::Form_CloseBox() {
    Unload();
}

void frmUpload::setAddEnabled(bool enabled) {
    window()->cmdAdd->setEnabled(enabled);
}

void frmUpload::setCheckInList(const QString& xml) {
    trap(QStringLiteral(" CheckInList"), [&] {
        window();
        // Loading the list switches check-in on; checkInMode still also needs VCState.
        m_checkIn.list.loadXML(xml);
        m_checkIn.on = true;
    });
}

void frmUpload::cmdAdd_Click() {
    trap(QStringLiteral("  frmUpload.cmdAdd_Click()"), [&] {
        window();
        m_files.add();
    });
}

// ---- the wiring of pages 1 to 4 ----

void frmUpload::connectPages(UploadWindow& w) {
    connect(w.cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(w.cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(w.UploadList1, &KeyedList::ColumnClick, this,
            [this](const QString& key) { UploadList1_ColumnClick(key); });
    connect(w.UploadList1, &KeyedList::MouseMove, this, [this](int button, int, float x, float y) {
        m_files.UploadList1_MouseMove(button, x, y);
    });
    connect(w.UploadList3, &KeyedList::ItemClick, this,
            [this](const ListItem& item) { UploadList3_ItemClick(item); });
    connect(w.UploadList3, &KeyedList::DblClick, this, [this] { UploadList3_DblClick(); });
    connect(w.cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(w.cmdSavePath, &QPushButton::clicked, this, [this] { cmdSavePath_Click(); });
    connect(w.UploadList4, &KeyedList::ItemClick, this,
            [this](const ListItem& item) { UploadList4_ItemClick(item); });
    // Change fires for the code's texts as well as the user's.
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {w.txtNumber, "number"},           {w.txtTitle, "title"},
        {w.txtDescription, "description"}, {w.txtRevNumber, "revisionnumber"},
        {w.txtRevDate, "revisiondate"},    {w.txtComment, "comment"}};
    // Each box writes its text into the named cell of the selected row; typing in txtTitle, for
    // instance, writes the "title" cell. Only the revision date box gives trap an error location.
    for (const auto& [box, key] : boxes) {
        const QString cell = QLatin1String(key);
        const QString location = cell == QLatin1String("revisiondate")
                                     ? QStringLiteral(" Dossaro.txtRevDate_Change()")
                                     : QString();
        connect(box, &QLineEdit::textChanged, this, [this, cell, location](const QString& t) {
            trap(location, [&] { m_pages.writeSelectedCell(cell, t); });
        });
    }
    // Click fires for the code's changes of the state as well.
    connect(w.chkKeepRedlines, &QCheckBox::toggled, this, [this](bool on) {
        trap([&] {
            m_pages.writeSelectedCell(QStringLiteral("preserveredlines"),
                                      on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    });
    connect(w.chkNextSequentialNumber, &QCheckBox::toggled, this,
            [this] { m_pages.chkNextSequentialNumber_Click(); });
    connect(w.chkKeepCheckedOut, &QCheckBox::toggled, this,
            [this] { m_pages.chkKeepCheckedOut_Click(); });
    // Each Apply-all button passes its own object name, so applyToAll can tell which field to
    // copy.
    for (QPushButton* button : {w.cmdApplyAllTitle, w.cmdApplyAllDesc, w.cmdApplyAllRevNum,
                                w.cmdApplyAllRevDate, w.cmdApplyAllComment, w.cmdApplyAllPresRL})
        connect(button, &QPushButton::clicked, this,
                [this, name = button->objectName()] { applyToAll(name); });
    w.txtRevDate->installEventFilter(this);
}

bool frmUpload::eventFilter(QObject* watched, QEvent* event) {
    if (m_window && watched == m_window->txtRevDate && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the wizard; a message box or another window
        // taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason) {
            const QString text = m_window->txtRevDate->text();
            // Queued for the same reason as in the properties dialog: the check runs after the
            // focus has moved, with the text at the time of leaving.
            QMetaObject::invokeMethod(
                this, [this, text] { CheckDate(text); }, Qt::QueuedConnection);
        }
    }
    return DialogForm::eventFilter(watched, event);
}

// ---- navigation ----

void frmUpload::setTitleStep(int16_t page) {
    // Replaces the title's last character with the step number: a title ending in "2" with iStep 3
    // ends in "3". This only works for single-digit steps; an empty title becomes just the number.
    QLabel* title = m_window->lblTitle[page];
    QString text = title->text();
    if (!text.isEmpty())
        text.chop(1);
    title->setText(text + QString::number(iStep));
}

// Marks a page to be rebuilt on its next visit; page 1 and unknown numbers are ignored.
void frmUpload::pageChanged(int page) {
    switch (page) {
    case 2:
        bPage2Built = false;
        break;
    case 3:
        bPage3Built = false;
        break;
    case 4:
        bPage4Built = false;
        break;
    case 5:
        bPage5Built = false;
        break;
    default:
        break;
    }
}

void frmUpload::cmdNav_Click(int16_t index) {
    if (!m_window)
        return;
    trap([&] {
        switch (index) {
        case 1:
            // Asks a running upload to stop before the window goes away.
            if (mConnector)
                mConnector->setCancelUpload(true);
            Unload();
            break;
        case 2:
            navBack();
            break;
        case 3:
            navNext();
            break;
        case 4:
            // The same button starts the upload and, once its caption is the "DM.Done" text,
            // closes the wizard. Starting disables it and Back so the run cannot be started twice
            // or left behind.
            if (m_window->cmdNav[4]->text() != S(QStringLiteral("DM.Done"))) {
                m_window->cmdNav[4]->setEnabled(false);
                m_window->cmdNav[2]->setEnabled(false);
                StartUploadRun();
            } else {
                Unload();
            }
            break;
        default:
            break;
        }
    });
}

void frmUpload::navNext() {
    UploadWindow& w = *m_window;
    if (checkInMode()) {
        w.lblRevNumber->show();
        w.txtRevNumber->show();
    }
    // Page 5 is the last; Next does nothing there.
    if (iCurrentPage >= 5)
        return;
    w.frameWizard[iCurrentPage]->hide();
    ++iCurrentPage;
    w.frameWizard[iCurrentPage]->show();
    // The step number skips 1: leaving page 1 at step 0 shows step 2 on page 2.
    if (++iStep == 1)
        iStep = 2;
    setTitleStep(iCurrentPage);
    QPushButton* back = w.cmdNav[2];
    QPushButton* next = w.cmdNav[3];
    QPushButton* upload = w.cmdNav[4];
    // Building a page can raise events whose receiver unloads the wizard; when it has gone,
    // nothing more is touched.
    const Alive alive = this->alive();
    switch (iCurrentPage) {
    case 2:
        back->setEnabled(true);
        next->setEnabled(false);
        upload->setEnabled(false);
        if (!bPage2Built) {
            bPage2Built = true;
            w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.RetXref")));
            BuildReferenceTree();
            if (!alive)
                return;
            w.UploadStatus->setPanelText(1, QString());
        }
        next->setEnabled(true);
        next->setFocus();
        // A tree with a single node has nothing to choose, so the page is skipped. Lowering iStep
        // first keeps the next page's number the same; from step 2 on page 2, page 3 shows step 2.
        if (w.UploadTree->nodeCount() == 1) {
            --iStep;
            navNext();
        }
        break;
    case 3:
        back->setEnabled(true);
        next->setEnabled(false);
        upload->setEnabled(false);
        if (!bPage3Built) {
            bPage3Built = true;
            BuildMissingReferences();
            if (!alive)
                return;
        }
        next->setEnabled(true);
        next->setFocus();
        // No missing references: page 3 is skipped the same way.
        if (w.UploadList3->count() == 0) {
            --iStep;
            navNext();
        }
        break;
    case 4:
        back->setEnabled(true);
        next->setEnabled(false);
        upload->setEnabled(false);
        if (!bPage4Built) {
            bPage4Built = true;
            if (GetNextNumber)
                GetNextNumber();
            if (!alive)
                return;
        }
        next->setEnabled(true);
        next->setFocus();
        break;
    case 5:
        back->setEnabled(true);
        next->setEnabled(false);
        upload->setEnabled(true);
        if (!bPage5Built) {
            bPage5Built = true;
            BuildSummary();
            if (!alive)
                return;
        }
        // With a check-in list under version control, Upload does not take the focus.
        if (!(m_checkIn.list.xml().size() > 0 && VCState()))
            upload->setFocus();
        break;
    default:
        break;
    }
}

void frmUpload::navBack() {
    UploadWindow& w = *m_window;
    if (iCurrentPage <= 1)
        return;
    w.frameWizard[iCurrentPage]->hide();
    --iCurrentPage;
    w.frameWizard[iCurrentPage]->show();
    // The step never drops below 1; on page 1 it is not shown.
    if (--iStep == 0)
        iStep = 1;
    if (iCurrentPage != 1)
        setTitleStep(iCurrentPage);
    if (iCurrentPage == 1) {
        w.cmdNav[2]->setEnabled(false);
    } else if ((iCurrentPage == 2 && w.UploadTree->nodeCount() == 1) ||
               (iCurrentPage == 3 && w.UploadList3->count() == 0)) {
        ++iStep;
        navBack();
        return;
    }
    w.cmdNav[3]->setEnabled(true);
    w.cmdNav[4]->setEnabled(false);
}

// ---- the focus ring ----

namespace {

// One list of control names per page, index 1 to 5, each followed by the four navigation buttons;
// index 0 stays empty because pages are counted from 1.
const QStringList& ring(int page, bool checkIn) {
    static const QStringList nav = {QStringLiteral("cmdNav(1)"), QStringLiteral("cmdNav(2)"),
                                    QStringLiteral("cmdNav(3)"), QStringLiteral("cmdNav(4)")};
    static const QStringList rings[] = {
        {},
        QStringList{QStringLiteral("UploadList1"), QStringLiteral("cmdAdd"),
                    QStringLiteral("cmdRemove")} +
            nav,
        QStringList{QStringLiteral("UploadTree")} + nav,
        QStringList{QStringLiteral("UploadList3"), QStringLiteral("txtPath"),
                    QStringLiteral("cmdBrowse"), QStringLiteral("cmdSavePath")} +
            nav,
        QStringList{QStringLiteral("UploadList4"), QStringLiteral("txtNumber"),
                    QStringLiteral("chkNextSequentialNumber"), QStringLiteral("txtTitle"),
                    QStringLiteral("cmdApplyAllTitle"), QStringLiteral("txtDescription"),
                    QStringLiteral("cmdApplyAllDesc")} +
            nav,
        QStringList{QStringLiteral("UploadList5"), QStringLiteral("chkAutoClose")} + nav,
    };
    // Check-in: the navigation buttons backwards, without Upload.
    static const QStringList checkInRing = {
        QStringLiteral("UploadList4"),        QStringLiteral("txtRevNumber"),
        QStringLiteral("cmdApplyAllRevNum"),  QStringLiteral("txtRevDate"),
        QStringLiteral("cmdApplyAllRevDate"), QStringLiteral("txtComment"),
        QStringLiteral("cmdApplyAllComment"), QStringLiteral("chkKeepRedlines"),
        QStringLiteral("cmdApplyAllPresRL"),  QStringLiteral("cmdNav(3)"),
        QStringLiteral("cmdNav(2)"),          QStringLiteral("cmdNav(1)")};
    if (page == 4 && checkIn)
        return checkInRing;
    return rings[page];
}

} // namespace

// Moves the focus to the next enabled control of the current page's ring. Only Tab (9) moves
// it, whatever the Shift state; a candidate that is enabled but cannot take the focus (hidden in
// this mode) is reported and the focus stays.
void frmUpload::TabToNextControl(const QString& name, int keyCode) {
    if (keyCode != 9 || !m_window)
        return;
    trap([&] {
        if (iCurrentPage < 1 || iCurrentPage > 5)
            return;
        // The check-in ring depends on UploadMode and VCState, not on whether a check-in list was
        // loaded.
        const bool checkIn = iCurrentPage == 4 && UploadMode != 0 && VCState();
        const QStringList& names = ring(iCurrentPage, checkIn);
        QString current = name;
        // At most one full turn plus one, so a ring with no enabled control ends without moving
        // the focus.
        for (qsizetype step = 0; step <= names.size(); ++step) {
            const qsizetype at = names.indexOf(current);
            // A name not in the ring starts at its first entry. On page 3, "cmdBrowse" leads to
            // "cmdSavePath", and "cmdNav(4)", the last entry, wraps to "UploadList3".
            current = names[at < 0 ? 0 : (at + 1) % names.size()];
            QWidget* candidate = m_window->controls.value(current);
            if (!candidate || !candidate->isEnabled())
                continue;
            if (!candidate->isVisibleTo(m_window))
                raiseError(VbErr::InvalidCall);
            if (auto* list = qobject_cast<KeyedList*>(candidate))
                candidate = list->shownView();
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    });
}
