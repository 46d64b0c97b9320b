// Folder loading figures: a generated store of 2,000 folders and 50,000 files, measured as
//   (a) libxml2 parsing the folder XML text alone,
//   (b) the control's `xml` let until the tree is filled and the list loaded,
//   (c) a folder of 5,000 files expanded in the tree, the page answering inside the request,
//   (d) that folder listed in the Details view with the columns shown without version control,
//       opened from the top folder's list (its listing again in place is printed too, and the
//       search for the folder's files through the index beside a scan of the document),
//   (e) sorting it by each of those columns: the folder's files with their keys read and
//       quicksorted as the listing does; the worst column is e, and the whole column click (the
//       listed rows put in the sorted order) is printed beside each column, the slowest of them
//       as e', with the sorted listing of the folder beside it,
//   (k) a check-out reply naming 1,000 files, 500 of them rows of the listed folder in the Details
//       view and 500 elsewhere in the store, applied to the document and the rows,
//   (l) the matching undo reply,
//   (h) sorting 5,000 find results (a third folders, the rest files and a few web links, long
//       paths) by name as the results list's column click does: the source document, the
//       working-draft sheets' transformations and the refill of the list,
//   (f) cutting all 5,000 files of that folder from the list and pasting them into an empty
//       folder: the local move in the folder document, the tree and the list listed again (the
//       page answers nothing),
//   (g) applying the page's reply that deletes those 5,000 files (DeleteNodesFromUI),
//   (i) that folder, every file with a cached 100 x 100 JPEG thumbnail, switched to the thumbnail
//       view until the visible cells show their pictures,
//   (j) the longest time the UI thread stays away from its event loop while the picture loader
//       fills all 5,000 cells and while the grid is scrolled through page by page, watched from
//       the first turn after the switch (the switch's own listing is (i)'s; its time and the time
//       until every cell has its picture are printed beside it),
// each the best of several runs, with the ratios b/a, c/a, d/a, e/a, f/a, g/a, h/a, i/a, j/a, k/a
// and l/a, and the folder model's share of (b) and (c) (parsing, session, key index, merge) on its
// own.
#include "bench/folder-load/storegen.h"
#include "docmgmt/control/cutpaste.h"
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/listcolumns.h"
#include "docmgmt/model/filerows.h"
#include "docmgmt/model/folderdocument.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <time.h>

namespace {

// Between runs the event loop gets its turn, as it does between the page's calls.
double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return best;
}

// The same, with an untimed step before each run that puts the list in the run's starting state.
double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QCoreApplication::processEvents();
        best = std::min(best, bestOf(1, work));
    }
    return best;
}

// The full load of the folder model: the apostrophe escape, parsing, the root's session
// attributes, the document element and its key index.
void loadFolderXml(FolderDocument& folders, const QString& text) {
    XmlDocument parsed;
    parsed.loadXML(replaceChrStar(text));
    folders.readSessionAttributes(parsed.documentElement());
    folders.readTransportAttribute(parsed.documentElement());
    folders.loadRoot(parsed);
}

void mergeSubtree(FolderDocument& folders, const QString& text) {
    XmlDocument reply;
    reply.loadXML(replaceChrStar(text));
    const XmlNode replyRoot = reply.documentElement();
    const XmlNode folder =
        folders.GetXMlNode(ItemKey::folder(replyRoot.attribute("ID")), ItemType::Folder);
    folders.mergeChildren(folder, replyRoot);
}

// A message box would wait for a user: the timed commands must raise none.
// FOLDER_LOAD_ONLY=fg (any of the letters f, g, h, i and j) measures (a) and those stages alone,
// for a profile of one stage.
bool wantedStage(char stage) {
    const QByteArray only = qgetenv("FOLDER_LOAD_ONLY");
    return only.isEmpty() || only.contains(stage);
}

class NoMessageBoxes : public MsgBoxService {
public:
    int msgBox(const QString& prompt, int, const QString&) override {
        std::fprintf(stderr, "unexpected message box: %s\n", qPrintable(prompt));
        std::abort();
    }
};

struct CutPasteFigures {
    double f = 0; // cut and paste
    double g = 0; // the delete reply
};

// (f) and (g) start from a full load with the big folder listed in the Details view and an
// empty folder beside it whose children count as arrived.
CutPasteFigures measureCutPasteDelete(DossaroCtrl& ctrl, const GeneratedStore& store, int runs) {
    KeyedList* list = ctrl.views().FileList;
    const QString bigKey = ItemKey::folder(store.bigFolderId);
    // The generated rights vary; an administrator may move and delete every file.
    ctrl.setIsAdmin(true);
    const QString emptyKey = QStringLiteral("ID999999");
    const auto prepareBigListed = [&] {
        ctrl.setXml(store.folderXml);
        XmlDocument scratch;
        scratch.loadXML(
            QStringLiteral(R"(<folder ID="999999" Name="Empty" ParentID="1" AccessType="4095"/>)"));
        ctrl.folders().appendCopy(ctrl.folders().root(), scratch.documentElement());
        KeyedTree* tree = ctrl.views().FileTree;
        KeyedTree::setTag(tree->addNode(tree->topLevelItem(0), emptyKey, QStringLiteral("Empty"),
                                        QStringLiteral("closed")),
                          QStringLiteral("4095"));
        ctrl.LoadListView(bigKey, QString(), 0);
        list->shownView()->selectAll();
        for (int row = 0; row < list->count(); ++row)
            if (ListItem item = list->itemAt(row); !ItemKey::isFile(item.key()))
                item.setSelected(false);
        ctrl.paneFocus().setListActive();
    };
    int moves = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &ctrl, &DossaroCtrl::SendDataToServer,
        [&](const QVariant& action, const QVariant&) { moves += action.toInt() == 10; });
    CutPasteFigures figures;
    if (wantedStage('f')) {
        figures.f = bestOf(runs, prepareBigListed, [&] {
            ctrl.cutPasteCommands().CutSelectedItems();
            KeyedTree* tree = ctrl.views().FileTree;
            tree->setCurrentItem(tree->findNode(emptyKey));
            ctrl.cutPasteCommands().PasteSelectedItems();
        });
        if (ctrl.folders().GetXMlNode(emptyKey).childElements().size() != 5000 || moves != runs)
            std::abort();
    }
    QObject::disconnect(counting);
    if (!wantedStage('g'))
        return figures;

    prepareBigListed();
    const QList<XmlNode> bigFiles = ctrl.folders().GetXMlNode(bigKey).childElements();
    QString deleteReply = QStringLiteral("<DeletedNodes>");
    for (const XmlNode& file : bigFiles)
        deleteReply += QStringLiteral(R"(<file ID="%1" Name="%2" GUID="%3" TNGUID=""/>)")
                           .arg(file.attribute("ID"), file.attribute("Name").toHtmlEscaped(),
                                file.attribute("GUID"));
    deleteReply += QStringLiteral("</DeletedNodes>");
    figures.g = bestOf(
        runs,
        [&] {
            prepareBigListed();
            ctrl.nodeUpdates().PendingNodes = ctrl.folders().GetXMlNode(bigKey).childElements();
        },
        [&] { ctrl.DeleteNodesFromUI(deleteReply); });
    if (!ctrl.folders().GetXMlNode(bigKey).childElements().isEmpty())
        std::abort();
    return figures;
}

void printCutPasteDelete(const CutPasteFigures& figures, double a) {
    std::printf("(f) cut 5,000 files and paste them elsewhere:  %8.2f ms\n", figures.f);
    std::printf("(g) applying the reply deleting them:          %8.2f ms\n", figures.g);
    std::printf("f/a = %.2f (goal <= 1)   g/a = %.2f (goal <= 1)\n", figures.f / a, figures.g / a);
}

// FOLDER_LOAD_STALLS=1 names the longest single event the UI thread delivered (its receiver and
// type) beside (j), to show what a stall is made of.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!watching || depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer t;
        t.start();
        const QEvent::Type type = event->type();
        const QString what =
            QStringLiteral("%1 \"%2\" event %3")
                .arg(QLatin1String(receiver->metaObject()->className()), receiver->objectName())
                .arg(int(type));
        const bool done = QApplication::notify(receiver, event);
        const qint64 spent = t.nsecsElapsed();
        --depth;
        if (spent > longest) {
            longest = spent;
            longestWhat = what;
            longestCpuMs = threadCpuMs() - cpuBefore;
        }
        return done;
    }
    bool watching = false;
    int depth = 0;
    qint64 longest = 0;
    double longestCpuMs = 0; // of that event, on this thread's CPU clock
    QString longestWhat;

private:
    static double threadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
};

struct ThumbnailFigures {
    double i = 1e300;       // the switch until the visible cells show
    double j = 0;           // the longest stall
    double allPictures = 0; // until every cell has its picture
    double switchCall = 0;  // the longest switch call itself (i's listing, not in j)
    QString longestEvent;   // with FOLDER_LOAD_STALLS
    double longestEventMs = 0;
    double longestEventCpuMs = 0;
};

// (i) and (j): every file of the big folder gets a cached thumbnail; the big folder is listed in
// the Details view before each run.
ThumbnailFigures measureThumbnails(DossaroCtrl& ctrl, const GeneratedStore& store,
                                   const QString& cacheDir, int runs) {
    const QString bigKey = ItemKey::folder(store.bigFolderId);
    const QList<XmlNode> bigFiles = ctrl.folders().GetXMlNode(bigKey).childElements();
    {
        QImage thumb(100, 100, QImage::Format_RGB32);
        int n = 0;
        for (const XmlNode& f : bigFiles) {
            thumb.fill(QColor::fromHsv((n++ * 7) % 360, 160, 220));
            const QString guid = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'));
            XmlNode element = f;
            element.setAttribute(QStringLiteral("TNGUID"), guid);
            if (!thumb.save(cacheDir + QLatin1Char('/') + guid, "JPG"))
                std::abort();
        }
    }
    ctrl.setIsAdmin(true);
    int errors = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &ctrl, &DossaroCtrl::SendDataToServer,
        [&](const QVariant& action, const QVariant&) { errors += action.toInt() == 11; });
    ctrl.resize(1200, 800);
    ctrl.show();
    const ThumbnailPart& thumbs = ctrl.thumbnails();
    // The view's pane and scroll bar, on the control under their names.
    auto* pane = ctrl.findChild<QWidget*>(QStringLiteral("ThumbBack"), Qt::FindDirectChildrenOnly);
    auto* bar = ctrl.findChild<QScrollBar*>(QStringLiteral("VScroll"), Qt::FindDirectChildrenOnly);
    auto* app = dynamic_cast<TimedApplication*>(QCoreApplication::instance());
    const bool stalls = app && !qEnvironmentVariableIsEmpty("FOLDER_LOAD_STALLS");
    // The longest gap between two turns of the event loop, watched by a zero timer.
    qint64 longestGap = 0;
    QElapsedTimer sinceTurn;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });
    const auto visibleLoaded = [&] {
        const auto [first, last] = thumbs.cellsInView();
        for (int k = first; k <= last; ++k) {
            const ThumbnailGrid::Cell cell = thumbs.cell(k);
            if (cell.picture == ThumbnailGrid::Picture::Thumbnail &&
                thumbs.picture(cell.frameTag).isNull())
                return false;
        }
        return first <= last;
    };
    ThumbnailFigures out;
    for (int run = 0; run < runs; ++run) {
        ctrl.viewMenus().chooseView(ListView::Report, true);
        ctrl.LoadListView(bigKey, QString(), 0);
        QCoreApplication::processEvents();
        if (stalls) {
            app->watching = true;
            app->longest = 0;
        }
        QElapsedTimer t;
        t.start();
        ctrl.viewMenus().chooseView(ListView::Thumbnails, true);
        out.switchCall = std::max(out.switchCall, t.nsecsElapsed() / 1e6);
        // The switch itself lists the folder (its time is (i)'s); the stalls are watched from
        // the first turn of the event loop after it.
        sinceTurn.start();
        longestGap = 0;
        watch.start();
        while (!visibleLoaded())
            QCoreApplication::processEvents();
        pane->repaint();
        out.i = std::min(out.i, t.nsecsElapsed() / 1e6);
        while (!thumbs.picturesIdle())
            QCoreApplication::processEvents();
        out.allPictures = std::max(out.allPictures, t.nsecsElapsed() / 1e6);
        // Page by page to the end of the grid.
        for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep())) {
            bar->setValue(v);
            pane->repaint();
            QCoreApplication::processEvents();
        }
        watch.stop();
        out.j = std::max(out.j, longestGap / 1e6);
        if (stalls) {
            app->watching = false;
            if (app->longest / 1e6 > out.longestEventMs) {
                out.longestEventMs = app->longest / 1e6;
                out.longestEventCpuMs = app->longestCpuMs;
                out.longestEvent = app->longestWhat;
            }
        }
        if (thumbs.cellCount() != 5001 || errors != 0)
            std::abort();
    }
    QObject::disconnect(counting);
    return out;
}

void printThumbnails(const ThumbnailFigures& f, double a) {
    std::printf("(i) thumbnail view until the visible cells show: %8.2f ms\n", f.i);
    std::printf("(j) longest UI-thread stall while filling and scrolling: %8.2f ms  (all 5,000 "
                "pictures in %.0f ms; the switch call itself at most %.2f ms)\n",
                f.j, f.allPictures, f.switchCall);
    if (!f.longestEvent.isEmpty())
        std::printf("    longest single event: %.2f ms (%.2f ms of it on the CPU), %s\n",
                    f.longestEventMs, f.longestEventCpuMs, qPrintable(f.longestEvent));
    std::printf("i/a = %.2f (goal <= 1)   j/a = %.2f (goal <= 0.1)\n", f.i / a, f.j / a);
}

struct FindSortFigures {
    double h = 0;     // the sort by name
    double taken = 0; // the page of results taken into the list
};

// (h) the find results' sort by name, from a page of 5,000 results in the open pane.
FindSortFigures measureFindSort(DossaroCtrl& ctrl, int runs) {
    FindSortFigures figures;
    if (!wantedStage('h'))
        return figures;
    int errors = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &ctrl, &DossaroCtrl::SendDataToServer,
        [&](const QVariant& action, const QVariant&) { errors += action.toInt() == 11; });
    ctrl.views().FileTool->button(QStringLiteral("find")).setValue(true);
    FindPane& pane = ctrl.findPane();
    pane.DisplayFindUI();
    QString results = QStringLiteral("<R Total=\"5000\" Left=\"0\">");
    const QString longPath = QStringLiteral("/Projects/Harbour extension/Phase two/Drawings/"
                                            "Structural/Sheets issued for construction");
    for (int i = 0; i < 5000; ++i) {
        const int type = i % 3 == 0 ? 1 : (i % 97 == 1 ? 3 : 2);
        const QString name = QStringLiteral("%1 item %2").arg(QChar(u'a' + (i * 7919) % 26)).arg(i);
        results += QStringLiteral("<Item ItemType=\"%1\" ItemName=\"%2\" StringPath=\"%3/%4\" "
                                  "IDPath=\"1|2|%5\" ID=\"%5\" ItemID=\"%5\"/>")
                       .arg(type)
                       .arg(name, longPath)
                       .arg(i % 50)
                       .arg(i + 10);
    }
    results += QStringLiteral("</R>");
    figures.taken = bestOf(runs, [&] {
        pane.lvFind->clearItems();
        pane.DisplayFoundItems(results, 0);
    });
    if (pane.lvFind->count() != 5000 || errors != 0) {
        std::fprintf(stderr, "find results: %d rows, %d errors\n", pane.lvFind->count(), errors);
        std::abort();
    }
    figures.h = bestOf(runs, [&] { pane.SortFind(QStringLiteral("item"), QStringLiteral("ASC")); });
    if (pane.lvFind->count() != 5000 || errors != 0) {
        std::fprintf(stderr, "sorted: %d rows, %d errors\n", pane.lvFind->count(), errors);
        std::abort();
    }
    QObject::disconnect(counting);
    return figures;
}

void printFindSort(const FindSortFigures& figures, double a) {
    std::printf("(h) sorting 5,000 find results by name:       %8.2f ms  (the page of results "
                "taken into the list %.2f ms)\n",
                figures.h, figures.taken);
    std::printf("h/a = %.2f (goal <= 0.5)\n", figures.h / a);
}

} // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise whether a run gets its pages back from the
    // heap or from the system is chance, and (a) alone varied by half between runs.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A system folder and a cache folder of the run's own, for the thumbnails.
    QTemporaryDir scratch;
    const QString cacheDir = scratch.path() + QStringLiteral("/cache");
    QDir().mkpath(cacheDir);
    {
        QFile ini(scratch.path() + QStringLiteral("/DocMgtCache.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        ini.write(cacheDir.toUtf8() + "\n");
    }
    qputenv("DOCSTORE_SYSTEM_DIR", scratch.path().toUtf8());
    TimedApplication app(argc, argv);
    const int runs = 5;
    QElapsedTimer generation;
    generation.start();
    const GeneratedStore store = generateStore();
    std::printf("generated in %.0f ms\n", double(generation.elapsed()));
    const QByteArray utf8 = store.folderXml.toUtf8();
    std::printf("store: %d folders, %d files, %.1f MB of folder XML\n", store.folders, store.files,
                utf8.size() / 1e6);

    // The previous document is freed only after the next one is parsed, outside the timing,
    // as a full load of the control frees the old root after the new one is in.
    xmlDocPtr previous = nullptr;
    double a = 1e300;
    for (int i = 0; i < runs; ++i) {
        xmlDocPtr doc = nullptr;
        a = std::min(a, bestOf(1, [&] {
                         doc = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                             XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                 XML_PARSE_NOWARNING);
                     }));
        if (!doc)
            std::abort();
        if (previous)
            xmlFreeDoc(previous);
        previous = doc;
    }
    xmlFreeDoc(previous);

    NoMessageBoxes noMessageBoxes;
    formsServices().install<MsgBoxService>(&noMessageBoxes);
    // No dialogs: the stored objects of (g) are not deleted on a server.
    DossaroCtrl ctrl(nullptr, ControlServices{});
    if (!qEnvironmentVariableIsEmpty("FOLDER_LOAD_ONLY")) {
        // The state the whole run reaches before (f): the Details view under the plain
        // columns, the control shown.
        KeyedList* list = ctrl.views().FileList;
        for (const ListColumn& column : kPlainColumns)
            list->addColumn(column.key, column.key, column.width, column.align);
        list->setView(KeyedList::View::Report);
        ctrl.resize(1200, 800);
        ctrl.show();
        if (wantedStage('f') || wantedStage('g'))
            printCutPasteDelete(measureCutPasteDelete(ctrl, store, runs), a);
        if (wantedStage('h'))
            printFindSort(measureFindSort(ctrl, runs), a);
        if (wantedStage('i') || wantedStage('j')) {
            ctrl.setXml(store.folderXml);
            printThumbnails(measureThumbnails(ctrl, store, cacheDir, runs), a);
        }
        return 0;
    }
    const double b = bestOf(runs, [&] { ctrl.setXml(store.folderXml); });
    if (ctrl.views().FileTree->topLevelItemCount() != 1)
        std::abort();

    FolderDocument folders;
    const double bModel = bestOf(runs, [&] { loadFolderXml(folders, store.folderXml); });
    if (folders.GetXMlNode(ItemKey::folder(store.bigFolderId)).isNull())
        std::abort();

    // The tree of a store whose big folder's children have not come yet; expanding it asks the
    // page, which answers inside the request.
    const QString bigKey = ItemKey::folder(store.bigFolderId);
    QObject::connect(&ctrl, &DossaroCtrl::SendDataToServer,
                     [&](const QVariant& action, const QVariant&) {
                         if (action.toInt() == 3)
                             ctrl.ProcessDataFromServer(3, store.bigSubtree);
                     });
    double c = 1e300;
    for (int i = 0; i < runs; ++i) {
        ctrl.setXml(store.folderXmlBigUnloaded);
        QTreeWidgetItem* big = ctrl.views().FileTree->findNode(bigKey);
        c = std::min(c, bestOf(1, [&] { big->setExpanded(true); }));
        if (ctrl.folders().GetXMlNode(bigKey).childElements().size() != 5000)
            std::abort();
    }

    // The model's share of the expansion: the reply parsed and merged.
    double cModel = 1e300;
    for (int i = 0; i < runs; ++i) {
        FolderDocument fresh;
        loadFolderXml(fresh, store.folderXmlBigUnloaded);
        cModel = std::min(cModel, bestOf(1, [&] { mergeSubtree(fresh, store.bigSubtree); }));
        if (fresh.GetXMlNode(ItemKey::folder(store.bigFolderId)).childElements().size() != 5000)
            std::abort();
    }

    // The list of the big folder: its placeholder row and 5,000 files, under the columns that
    // the caption set-up makes without version control (made here when absent).
    KeyedList* list = ctrl.views().FileList;
    for (const ListColumn& column : kPlainColumns)
        if (!list->columnKeys().contains(QLatin1String(column.key)))
            list->addColumn(column.key, column.key, column.width, column.align);
    list->setView(KeyedList::View::Report);
    ctrl.setXml(store.folderXml);
    int errors = 0;
    QObject::connect(&ctrl, &DossaroCtrl::SendDataToServer,
                     [&](const QVariant& action, const QVariant&) {
                         if (action.toInt() == 11)
                             ++errors;
                     });
    // (d) opens the folder from the top folder's short list; the re-listing in place (what a
    // column click does besides sorting) clears the 5,000 rows first.
    const QString topKey = ItemKey::folder(QStringLiteral("1"));
    const auto listBig = [&] { ctrl.LoadListView(bigKey, QString(), 0); };
    const double d = bestOf(
        runs, [&] { ctrl.LoadListView(topKey, QString(), 0); }, listBig);
    if (list->count() != 5001 || errors != 0)
        std::abort();
    const double relist = bestOf(runs, listBig, listBig);
    // The listing's search for the folder's files: through the document's index of files by
    // folder, and by a scan of every file element of the document as it was found before.
    const int32_t bigId = store.bigFolderId.toInt();
    const double filesFound = bestOf(runs, [&] {
        if (folderFiles(ctrl.folders(), bigId).size() != 5000)
            std::abort();
    });
    const double filesScanned = bestOf(runs, [&] {
        const XmlNode folder = ctrl.folders().folderByNumber(bigId);
        const QList<XmlNode> found = ctrl.folders().root().elementsByTagName(
            "file", "ParentID", folder, [bigId](std::optional<QByteArrayView> parentId, bool in) {
                qint64 named = 0;
                const FolderIndex::Parent parent = FolderIndex::parentOf(parentId, named);
                return (parent == FolderIndex::Parent::Folder && named == bigId) ||
                       (in && parent == FolderIndex::Parent::NoNumber);
            });
        if (found.size() != 5000)
            std::abort();
    });

    // (e) the sort itself, as the listing runs it: the folder's files, their keys read and
    // quicksorted ascending; beside it, the whole column click on the listed folder and the
    // sorted listing.
    const QList<XmlNode> bigFiles = ctrl.folders().GetXMlNode(bigKey).childElements();
    const SortTrap keepGoing = [](const std::function<void()>& body) {
        try {
            body();
        } catch (const VbError&) {
        }
    };
    double e = 0;
    double worstListing = 0;
    QString worst;
    double ePrime = 0; // the slowest whole column click
    QString ePrimeColumn;
    QStringList perColumn;
    for (const ListColumn& column : kPlainColumns) {
        errors = 0;
        const double listing =
            bestOf(runs, listBig, [&] { ctrl.LoadListView(bigKey, column.key, 1); });
        if (list->count() != 5001)
            std::abort();
        // The column click itself: the header's click on the listed folder.
        const double click = bestOf(runs, listBig, [&] { emit list->ColumnClick(column.key); });
        if (list->count() != 5001)
            std::abort();
        const double t = bestOf(runs, [&] {
            NodeSortArray sorted(bigFiles, QLatin1String(column.key));
            quickSortNodes(sorted, 1, sorted.upper(), 1, keepGoing);
        });
        perColumn << QStringLiteral("%1 %2 (click %3, sorted listing %4)%5")
                         .arg(QLatin1String(column.key))
                         .arg(t, 0, 'f', 1)
                         .arg(click, 0, 'f', 1)
                         .arg(listing, 0, 'f', 1)
                         .arg(errors ? QStringLiteral(" (no such attribute: reported)")
                                     : QString());
        if (click > ePrime) {
            ePrime = click;
            ePrimeColumn = QLatin1String(column.key);
        }
        if (t > e) {
            e = t;
            worstListing = listing;
            worst = QLatin1String(column.key);
        }
    }

    const ThumbnailFigures ij = measureThumbnails(ctrl, store, cacheDir, runs);
    // The rest is measured in the Details view.
    ctrl.viewMenus().chooseView(ListView::Report, true);
    // (k) and (l): the reply files are found through the key index; the big folder is listed.
    ctrl.LoadListView(bigKey, QString(), 0);
    QString reply = QStringLiteral("<Files>");
    int named = 0;
    for (int i = 0; i < bigFiles.size() && named < 500; i += 10, ++named)
        reply += QStringLiteral("<file ID=\"%1\" WF=\"/w\"/>")
                     .arg(bigFiles[i].attribute(QStringLiteral("ID")));
    for (const XmlNode& f :
         ctrl.folders().document().getElementsByTagName(QStringLiteral("file"))) {
        if (named >= 1000)
            break;
        if (f.attribute(QStringLiteral("ParentID")) == store.bigFolderId)
            continue;
        reply +=
            QStringLiteral("<file ID=\"%1\" WF=\"/w\"/>").arg(f.attribute(QStringLiteral("ID")));
        ++named;
    }
    reply += QStringLiteral("</Files>");
    errors = 0;
    const double k = bestOf(runs, [&] { ctrl.ProcessDataFromServer(23, reply); });
    const double l = bestOf(runs, [&] { ctrl.ProcessDataFromServer(26, reply); });
    if (errors != 0 || named != 1000)
        std::abort();
    const FindSortFigures hFigures = measureFindSort(ctrl, runs);
    const CutPasteFigures fg = measureCutPasteDelete(ctrl, store, runs);

    std::printf("(a) libxml2 parse of the folder XML:          %8.2f ms\n", a);
    std::printf("(b) xml let until tree and list are ready:     %8.2f ms  (model alone %.2f ms)\n",
                b, bModel);
    std::printf("(c) expanding a folder of 5,000 files:         %8.2f ms  (model alone %.2f ms)\n",
                c, cModel);
    std::printf("(d) listing the folder of 5,000 files:         %8.2f ms  (listed again in place "
                "%.2f ms)\n",
                d, relist);
    std::printf("    the folder's files found through the index: %.2f ms (a scan of the document "
                "%.2f ms)\n",
                filesFound, filesScanned);
    std::printf(
        "(e) sorting it, worst column (%s):         %8.2f ms  (whole sorted listing %.2f ms)\n",
        qPrintable(worst), e, worstListing);
    std::printf("    sort per column, ms: %s\n", qPrintable(perColumn.join(QStringLiteral(", "))));
    std::printf(
        "(e') whole column click, slowest column (%s): %8.2f ms   e'/a = %.2f (goal <= 0.5)\n",
        qPrintable(ePrimeColumn), ePrime, ePrime / a);
    std::printf("(k) check-out reply of 1,000 files, 500 listed: %8.2f ms\n", k);
    std::printf("(l) the matching undo reply:                   %8.2f ms\n", l);
    std::printf("b/a = %.2f (goal <= 3)   c/a = %.2f (goal <= 1)   d/a = %.2f (goal <= 1)   "
                "e/a = %.2f (goal <= 0.5)   k/a = %.2f (goal <= 0.1)   l/a = %.2f (goal <= 0.1)\n",
                b / a, c / a, d / a, e / a, k / a, l / a);
    printFindSort(hFigures, a);
    printCutPasteDelete(fg, a);
    printThumbnails(ij, a);
    return 0;
}
