// Folder loading figures: a generated store of 2,000 folders and 50,000 files, measured as
//   (a) libxml2 parsing the folder XML text alone,
//   (b) the folder XML handed over until the folder document is ready for the views,
//   (c) a folder of 5,000 files expanded: its subtree reply parsed and merged,
// each the best of several runs, with the ratios b/a and c/a.
#include "bench/folder-load/storegen.h"
#include "docmgmt/control/folderdocument.h"
#include "platform/automation/vbconvert.h"

#include <QElapsedTimer>
#include <libxml/parser.h>

#include <cstdio>
#include <functional>

namespace {

double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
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

int main() {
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

    FolderDocument folders;
    const double b = bestOf(runs, [&] { loadFolderXml(folders, store.folderXml); });
    if (folders.GetXMlNode(ItemKey::folder(store.bigFolderId)).isNull())
        std::abort();

    // A store whose big folder has not been merged yet, for each run.
    double c = 1e300;
    for (int i = 0; i < runs; ++i) {
        FolderDocument fresh;
        loadFolderXml(fresh, store.folderXmlBigUnloaded);
        c = std::min(c, bestOf(1, [&] { mergeSubtree(fresh, store.bigSubtree); }));
        if (fresh.GetXMlNode(ItemKey::folder(store.bigFolderId)).childElements().size() != 5000)
            std::abort();
    }

    std::printf("(a) libxml2 parse of the folder XML:        %8.2f ms\n", a);
    std::printf("(b) xml let until the document is ready:     %8.2f ms\n", b);
    std::printf("(c) expanding a folder of 5,000 files:       %8.2f ms\n", c);
    std::printf("b/a = %.2f (goal <= 3)   c/a = %.2f (goal <= 1)\n", b / a, c / a);
    std::printf("(b) and (c) cover the folder model; the tree and the list join them when the "
                "control is built\n");
    return 0;
}
