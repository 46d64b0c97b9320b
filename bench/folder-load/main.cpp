// Folder loading figures: a generated store of 2,000 folders and 50,000 files, measured as
//   (a) libxml2 parsing the folder XML text alone,
//   (b) the control's `xml` let until the tree is filled and the list loaded,
//   (c) a folder of 5,000 files expanded in the tree, the page answering inside the request,
// each the best of several runs, with the ratios b/a and c/a, and the folder model's share of
// (b) and (c) (parsing, session, key index, merge) on its own.
#include "bench/folder-load/storegen.h"
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/folderdocument.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedtree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <libxml/parser.h>

#include <cstdio>
#include <functional>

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    DossaroCtrl ctrl;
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

    std::printf("(a) libxml2 parse of the folder XML:          %8.2f ms\n", a);
    std::printf("(b) xml let until tree and list are ready:     %8.2f ms  (model alone %.2f ms)\n",
                b, bModel);
    std::printf("(c) expanding a folder of 5,000 files:         %8.2f ms  (model alone %.2f ms)\n",
                c, cModel);
    std::printf("b/a = %.2f (goal <= 3)   c/a = %.2f (goal <= 1)\n", b / a, c / a);
    return 0;
}
