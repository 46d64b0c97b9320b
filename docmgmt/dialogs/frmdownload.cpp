/*
 * Runs one batch of downloads in a resizable list dialog. StartDownload checks each row, asks
 * before overwriting files in the download folder, records each row's local path in m_rowPaths,
 * and hands the remaining files and object names to a new Connector. The Connector's
 * FileDownloaded, KiloByteCompleted and Error signals then map a path back to its row, mark the
 * row, and step the progress bar and status texts. Because Form_Unload clears every control
 * pointer, handlers test m_c.DownloadList after anything that can unload the form.
 */
#include "docmgmt/dialogs/frmdownload.h"
#include "connector/iconnector.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>

namespace {

constexpr int kDesignWidth = 6375;
constexpr int kDesignHeight = 2310;
constexpr int kMinWidth = 6495;
constexpr int kMinHeight = 2715;
constexpr int kPanel2Width = 2100;
constexpr int kBarHeight = 255;
constexpr int kCancelWidth = 1000;
constexpr int kCancelHeight = 375;
constexpr int kStatusHeight = 290;
// ChunkCompleted carries 16-bit numbers: a larger batch reports per mille.
constexpr double kLargestStepCount = 32767;

const QString kCRLF = QStringLiteral("\r\n");

// Exact-name existence (Linux names are case-sensitive; never a pattern).
bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Read-only as the permission bits say (no write bit for the owner), whoever runs the test.
bool isReadOnly(const QString& path) {
    return !(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
}

// Copies through a temporary file in the target's folder, renamed over the target when whole.
bool copyOver(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        // An empty read before the end counts as a failure. cancelWriting leaves an existing
        // target as it was, since only commit replaces it; a source that cannot be opened returns
        // before the target is touched.
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.cancelWriting();
            return false;
        }
    }
    return target.commit();
}

} // namespace

// The keys are the names that setIcons uses on rows, and the second names are looked up by
// addThemeImages; the list is built once, on the first call.
const QList<ThemeIconRow>& frmDownload::rowImages() {
    static const QList<ThemeIconRow> rows{{"check", "emblem-ok-symbolic"},
                                          {"error", "dialog-error"}};
    return rows;
}

frmDownload::frmDownload(ConnectorCreator newConnector)
    : DialogForm(QStringLiteral("frmDownload")), m_newConnector(std::move(newConnector)) {}

frmDownload::~frmDownload() {
    releaseConnector();
}

void frmDownload::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    w->setWindowIcon(themeIcon(QStringLiteral("folder-download")));
    w->setSizeGripEnabled(true);
    // The image list outlives each load, so it is filled only on the first.
    if (ImgLstDownload.count() == 0)
        addThemeImages(ImgLstDownload, rowImages());

    m_c.DownloadList = new KeyedList(w);
    m_c.DownloadList->setObjectName(QStringLiteral("DownloadList"));
    m_c.DownloadList->setImageLists(&ImgLstDownload, &ImgLstDownload);
    m_c.DownloadList->setView(KeyedList::View::Report);
    m_c.ProgBar = new ProgressBar(w);
    m_c.ProgBar->setObjectName(QStringLiteral("ProgBar"));
    m_c.cmdCancel = new QPushButton(w);
    m_c.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_c.DownloadStatus = new PanelStatusBar(2, w);
    m_c.DownloadStatus->setObjectName(QStringLiteral("DownloadStatus"));

    // The window's minimum is the resize rule's: a smaller size is raised to it.
    w->setMinimumSize(twipsToPixels(kMinWidth - kFormFrameWidth),
                      twipsToPixels(kMinHeight - kFormFrameHeight));
    setFormSize(kDesignWidth, kDesignHeight);
    // Called directly once so the controls have their places before the column widths below read
    // the list's width.
    Form_Resize();
    const int listWidth = twips::width(m_c.DownloadList);
    // At the design width the list is 6375 − 1230 = 5145 twips wide, so Name gets 3045, leaving
    // 2000 for Size and Type.
    m_c.DownloadList->addColumn(QStringLiteral("Name"), QString(), listWidth - 2100);
    m_c.DownloadList->addColumn(QStringLiteral("Size"), QString(), 1000, KeyedList::Align::Right);
    m_c.DownloadList->addColumn(QStringLiteral("Type"), QString(), 1000);
    m_c.DownloadStatus->setPanelWidth(2, kPanel2Width);
    m_c.DownloadStatus->setPanelWidth(1, twips::width(m_c.DownloadStatus) - kPanel2Width);
    // IsVNQZ is a property, yet each load resets it to false, so the control has to set it after
    // the form is loaded and before StartDownload.
    IsVNQZ = false;
    bTransferFailed = false;

    connect(m_c.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A click clears the selection at once, so a row never stays selected.
    connect(m_c.DownloadList, &KeyedList::ItemClick, this, [this](const ListItem&) {
        if (m_c.DownloadList) {
            m_c.DownloadList->setSelectedItem(ListItem());
            m_c.DownloadList->clearSelection();
        }
    });
    w->onActivate = [this] { Form_Activate(); };
    w->onCloseBox = [this] { unloadWindow(); };
    w->onEscape = nullptr;
    w->installEventFilter(this);
    centreOnScreen();
}

void frmDownload::Form_Unload() {
    releaseConnector();
    // Setting every control pointer to null is what the other handlers detect, through
    // m_c.DownloadList, to notice that the form has been unloaded.
    m_c = {};
}

// The texts are set again on each activation from the current language object, so a language set
// after loading shows at the next activation.
void frmDownload::Form_Activate() {
    if (!m_c.DownloadList)
        return;
    const LanguagePtr& l = settings.LanguageObject;
    window()->setWindowTitle(GetString(l, QStringLiteral("DM.DownFile")));
    m_c.DownloadList->setColumnText(QStringLiteral("Name"),
                                    GetString(l, QStringLiteral("DM.Name")));
    m_c.DownloadList->setColumnText(QStringLiteral("Size"),
                                    GetString(l, QStringLiteral("DM.Size")));
    m_c.DownloadList->setColumnText(QStringLiteral("Type"),
                                    GetString(l, QStringLiteral("DM.Type")));
    m_c.DownloadStatus->setPanelText(1, GetString(l, QStringLiteral("DM.ProcFile")));
    m_c.cmdCancel->setText(GetString(l, QStringLiteral("DM.Cancel")));
}

// At the design size (6375 × 2310) the list is 5145 × 1360 and the bar sits at top 1360, 255 tall.
// Cancel goes at left 5220 and top 1360 + 255 − 375 = 1240, so its bottom lines up with the bar's.
// The status bar runs along the client area's bottom.
void frmDownload::Form_Resize() {
    if (!m_c.DownloadList)
        return;
    const int height = formHeight();
    const int width = formWidth();
    const int listWidth = width - 1230;
    const int listHeight = height - 950;
    twips::move(m_c.DownloadList, 0, 0, listWidth, listHeight);
    twips::move(m_c.ProgBar, 0, listHeight, listWidth, kBarHeight);
    twips::move(m_c.cmdCancel, listWidth + 75, listHeight + kBarHeight - kCancelHeight,
                kCancelWidth, kCancelHeight);
    const int clientHeight = height - kFormFrameHeight;
    twips::move(m_c.DownloadStatus, 0, clientHeight - kStatusHeight, width - kFormFrameWidth,
                kStatusHeight);
    if (m_c.DownloadStatus->panelCount() == 2)
        m_c.DownloadStatus->setPanelWidth(1, width - kFormFrameWidth - kPanel2Width);
}

bool frmDownload::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == formWindow())
        Form_Resize();
    return DialogForm::eventFilter(watched, event);
}

void frmDownload::clearList() {
    window();
    m_c.DownloadList->clearItems();
    m_rowPaths.clear();
}

void frmDownload::addItem(const DownloadItem& item) {
    window();
    ListItem row = m_c.DownloadList->addItem(item.key, item.text);
    row.setTag(item.tag);
    row.addSubItem(QStringLiteral("size"), item.size);
    row.addSubItem(QStringLiteral("type"), item.type);
    row.addSubItem(QStringLiteral("name"), item.name);
}

void frmDownload::AddRow(const QString& text, const QString& tag, const QString& size,
                         const QString& type) {
    // A row added this way has no key, and its name sub-item repeats its text.
    addItem({QString(), text, tag, size, type, text});
}

// Sub-items a row lacks come back as empty strings, and an unloaded form gives an empty list;
// fields are read back in the order addItem writes them.
QList<DownloadItem> frmDownload::items() const {
    QList<DownloadItem> result;
    if (!m_c.DownloadList)
        return result;
    for (int i = 0; i < m_c.DownloadList->count(); ++i) {
        const ListItem row = m_c.DownloadList->itemAt(i);
        const auto sub = [&](const char* key) {
            return row.hasSubItem(QLatin1String(key)) ? row.subItemText(QLatin1String(key))
                                                      : QString();
        };
        result << DownloadItem{row.key(),   row.text(),  row.tag(),
                               sub("size"), sub("type"), sub("name")};
    }
    return result;
}

// Returns true once the rows are handed over, and also when every row was refused. It returns
// false when the list is empty (the status then says no file is selected) or when the user answers
// No to an overwrite prompt.
bool frmDownload::StartDownload() {
    bool started = false;
    trap([&] {
        window();
        const LanguagePtr& l = settings.LanguageObject;
        KeyedList* list = m_c.DownloadList;
        const int rows = list->count();
        if (rows == 0) {
            m_c.DownloadStatus->setPanelText(1, GetString(l, QStringLiteral("DM.NoFileSel")));
            return;
        }
        if (settings.ChunkSize == 0)
            raiseError(11); // Division by zero
        // One step per chunk plus one per file: for example, 10240 bytes in chunks of 1024 over 3
        // rows gives a maximum of 10 + 3 = 13.
        m_c.ProgBar->setMax(lTotalSize / settings.ChunkSize + rows);

        const QString cacheFolder = shell::internetCacheFolder() + QLatin1Char('/');
        // In manager mode files land in the Internet cache folder, and FileDownloaded copies each
        // one to sDownloadPath; otherwise they go straight to sDownloadPath.
        const QString downloadFolder = IsVNQZ ? cacheFolder : sDownloadPath;
        // Rows whose names would not stay inside the folder are refused first.
        QList<int> refused;
        for (int i = 0; i < rows; ++i) {
            const ListItem row = list->itemAt(i);
            if (!shell::isPlainFileName(row.text()) || !shell::isServerObjectName(row.tag()))
                refused << i;
        }
        // Starts with one empty string per row. A refused row keeps its empty string, which both
        // the Connector lists and the signal handlers treat as left out.
        QStringList paths(rows);
        // Rows are asked about from last to first. A No to any of them unloads the dialog and
        // returns before m_rowPaths is set or a Connector is made, so refused rows stay unmarked
        // and nothing is downloaded.
        for (int i = rows - 1; i >= 0; --i) {
            if (refused.contains(i))
                continue;
            const ListItem row = list->itemAt(i);
            // The existence check always looks in sDownloadPath, even in manager mode, and is
            // skipped only when sDownloadPath equals the cache folder with its trailing "/".
            if (cacheFolder != sDownloadPath &&
                fileExists(shell::joinPath(sDownloadPath, row.text()))) {
                const int answer =
                    MsgBox(GetString(l, QStringLiteral("DM.ReplacePrompt"),
                                     row.text() + QStringLiteral(".") + kCRLF + kCRLF),
                           MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion,
                           GetString(l, QStringLiteral("DM.ConfFileRep")));
                if (answer == MsgBoxResult::vbNo) {
                    unloadWindow();
                    return;
                }
            }
            paths[i] = shell::joinPath(downloadFolder, row.text());
        }
        m_rowPaths = paths;
        for (int i : refused) {
            const QString name = list->itemAt(i).text();
            markFailed(i, VbErr::BadFileName,
                       QStringLiteral("Refused file name or object name: \"%1\"").arg(name));
        }
        if (!m_c.DownloadList) // unloaded by a handler of the report
            return;

        QStringList files, guids;
        // files and guids keep row order with refused rows skipped, so the n-th file pairs with
        // the n-th object name.
        for (int i = 0; i < rows; ++i) {
            if (paths[i].isEmpty())
                continue;
            files << paths[i];
            guids << list->itemAt(i).tag();
        }
        if (!files.isEmpty()) {
            mConnector = m_newConnector ? m_newConnector() : nullptr;
            if (!mConnector)
                raiseError(429, QStringLiteral("ActiveX component can't create object"));
            IConnector* c = mConnector.get();
            connect(
                c, &IConnector::FileDownloaded, this,
                [this](const QString& f, const QString& g) { mConnector_FileDownloaded(f, g); });
            connect(c, &IConnector::KiloByteCompleted, this,
                    [this] { mConnector_KiloByteCompleted(); });
            connect(c, &IConnector::Error, this,
                    [this](int32_t n, const QString& d, const QString& f) {
                        mConnector_Error(n, d, f);
                    });
            c->setProxyPassword(settings.ProxyPassword);
            c->setProxyUser(settings.ProxyUser);
            c->setChunkSize(settings.ChunkSize);
            c->setIsUsingSSL(settings.IsUsingSSL);
            c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
            c->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
            c->setServerPath(sServerPath);
            c->setStartDownload(true);
        }
        // This also runs when every row was refused and no Connector was made.
        list->update();
        list->setSelectedItem(ListItem());
        list->clearSelection();
        started = true;
    });
    return started;
}

void frmDownload::progressStep() {
    // Once any failure has set bTransferFailed, the bar and status texts stop moving for the rest
    // of the batch.
    if (bTransferFailed || !m_c.ProgBar)
        return;
    ProgressBar* bar = m_c.ProgBar;
    // A step past the end holds the bar at its maximum and raises no ChunkCompleted.
    if (bar->Value() + 1 > bar->Max()) {
        bar->setValue(bar->Max());
    } else {
        bar->setValue(bar->Value() + 1);
        if (ChunkCompleted) {
            // A Max of 200 with Value 13 is sent as 200 and 13; a Max of 50000 with Value 12500 is
            // above 32767, so it is sent as 1000 and 250.
            if (roundHalfEven(bar->Max()) <= kLargestStepCount)
                ChunkCompleted(CInt(bar->Max()), CInt(bar->Value()));
            else
                ChunkCompleted(1000, CInt(bar->Value() / bar->Max() * 1000));
        }
        // The receiver of ChunkCompleted may unload the form, which clears m_c.ProgBar; the rest
        // is then skipped.
        if (!m_c.ProgBar)
            return;
    }
    const LanguagePtr& l = settings.LanguageObject;
    const int percent = CInt(bar->Value() / bar->Max() * 100);
    const int rows = m_c.DownloadList->count();
    ShownProgress& shown = m_shownProgress;
    // Most pieces leave both texts as they were: they are made again only when what they show
    // changed or something else wrote over them.
    if (percent == shown.percent && rows == shown.rows && lTotalSize == shown.totalSize &&
        l.get() == shown.language && m_c.DownloadStatus->panelText(1) == shown.downloading &&
        m_c.DownloadStatus->panelText(2) == shown.fileTotal)
        return;
    // The language is compared by object address, so a new language object forces the texts to be
    // rebuilt even when its strings are the same.
    shown = {percent,
             rows,
             lTotalSize,
             l.get(),
             GetString(l, QStringLiteral("DM.Downloading")) + QString::number(percent) +
                 QStringLiteral("%"),
             GetString(l, QStringLiteral("DM.FileTotal"), QString::number(rows),
                       FormatFileSize(lTotalSize))};
    m_c.DownloadStatus->setPanelText(1, shown.downloading);
    m_c.DownloadStatus->setPanelText(2, shown.fileTotal);
}

void frmDownload::mConnector_KiloByteCompleted() {
    trap([&] { progressStep(); });
}

void frmDownload::mConnector_FileDownloaded(const QString& sFile, const QString&) {
    trap([&] {
        if (!m_c.DownloadList)
            return;
        const int row = int(m_rowPaths.indexOf(sFile));
        // sFile has to match one of the paths set in StartDownload. An empty name is rejected
        // because refused rows hold "" in m_rowPaths and would otherwise match.
        if (row < 0 || sFile.isEmpty())
            return;
        KeyedList* list = m_c.DownloadList;
        const QString name = list->itemAt(row).text();
        if (IsVNQZ) {
            // Each arrived file goes from the cache to the folder the user chose.
            if (!copyOver(sFile, shell::joinPath(sDownloadPath, name))) {
                // Setting the flag freezes the progress bar for the rest of the batch.
                bTransferFailed = true;
                markFailed(row, VbErr::FileAccess,
                           QStringLiteral("Cannot copy \"%1\" to the download folder").arg(name));
                return;
            }
        }
        ListItem item = list->itemAt(row);
        item.setIcons(QString(), QStringLiteral("check"));
        progressStep();
        // Only the list's last row finishes the batch. When its file arrives, the status says
        // complete, the bar is filled and DownloadComplete carries that row's key, whatever the
        // order in which the earlier rows arrived.
        if (!m_c.DownloadList || row != m_c.DownloadList->count() - 1)
            return;
        m_c.DownloadStatus->setPanelText(
            1, GetString(settings.LanguageObject, QStringLiteral("DM.DownComp")));
        m_c.ProgBar->setValue(m_c.ProgBar->Max());
        const QString key = m_c.DownloadList->itemAt(row).key();
        if (DownloadComplete)
            DownloadComplete(key);
    });
}

void frmDownload::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile) {
    trap([&] {
        // Set before any check, so even an error for an unknown path stops the progress steps.
        bTransferFailed = true;
        if (!m_c.DownloadList)
            return;
        const int row = int(m_rowPaths.indexOf(sFile));
        if (row < 0 || sFile.isEmpty())
            return;
        // A read-only existing file ends the whole batch: the user is told, then the dialog
        // unloads instead of marking the row.
        if (fileExists(sFile) && isReadOnly(sFile)) {
            const LanguagePtr& l = settings.LanguageObject;
            MsgBox(GetString(l, QStringLiteral("DM.ReadOnly"), sFile) + kCRLF +
                       GetString(l, QStringLiteral("DM.MakeWrite")),
                   MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbExclamation,
                   GetString(l, QStringLiteral("DM.ReadOnlyFile")));
            unloadWindow();
            return;
        }
        // The user's own file stays: the Transfer replaces it only with a whole body.
        markFailed(row, lNumber, sDesc);
    });
}

void frmDownload::markFailed(int row, int32_t number, const QString& description) {
    if (!m_c.DownloadList)
        return;
    const LanguagePtr& l = settings.LanguageObject;
    ListItem item = m_c.DownloadList->itemAt(row);
    // The row text becomes the error string built around the old name, so items() then returns
    // that text. m_rowPaths is left as it was, so later signals still find the row.
    item.setText(GetString(l, QStringLiteral("DM.FileTransErr"), item.text(), QString()));
    item.setIcons(QString(), QStringLiteral("error"));
    m_c.DownloadStatus->setPanelText(1, GetString(l, QStringLiteral("DM.ErrOccured")));
    // A visible dialog shows the failure only on its row and in the status bar.
    if (hidden())
        reportError(number, description);
}

bool frmDownload::hidden() const {
    return !formWindow() || !formWindow()->isVisible();
}

void frmDownload::cmdCancel_Click() {
    trap([&] {
        // Cancel reaches the Connector only when one exists and the list has rows; the dialog
        // unloads either way.
        if (mConnector && m_c.DownloadList && m_c.DownloadList->count() > 0)
            mConnector->setCancelDownload(true);
        unloadWindow();
    });
}

void frmDownload::releaseConnector() {
    ::releaseConnector(mConnector, this);
}

void frmDownload::oErr_RaiseError(const QString& sXML) {
    if (RaiseError)
        RaiseError(sXML);
}

void frmDownload::connectEvents(const EventSink& sink) {
    RaiseError = [sink](const QString& xml) { sink(QStringLiteral("RaiseError"), {xml}); };
    DownloadComplete = [sink](const QString& key) {
        sink(QStringLiteral("DownloadComplete"), {key});
    };
    // The 16-bit parameters are why progressStep scales maxima above 32767 to per mille.
    ChunkCompleted = [sink](int16_t total, int16_t number) {
        sink(QStringLiteral("ChunkCompleted"), {int(total), int(number)});
    };
}
