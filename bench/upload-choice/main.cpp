// Choosing files for an upload against a large store: the generated store of the folder
// benchmark (2,000 folders, 50,000 files) is the control's folder XML, its largest folder
// (5,000 files) the target. Measured, each the best of several runs:
//   (a) libxml2 parsing the folder XML text alone,
//   (b) 2,000 files of a temporary folder dropped on page 1 until their rows are listed:
//       (b1) no name taken, (b2) every tenth name taken in the target folder, each question
//       answered "keep both" by a scripted message box, (b3) the same under version control,
//       where each taken name is first checked against the folder XML (checked out?) and
//       "keep both" is the existing-file prompt's answer,
// with the ratios b/a. The name check reads the folder XML at most once per drop and looks
// names up by hash, so neither the store nor the list is scanned per file.
#include "bench/folder-load/storegen.h"
#include "docmgmt/dialogs/frmupload.h"
#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/xml/xmldom.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 5;
constexpr int kFiles = 2000;

class StoreHost : public IUploadHost {
public:
    QString xml;
    QStringList listed;
    bool vc = false;
    bool vcStateOn() const override { return vc; }
    QString currentXml() const override { return xml; }
    QStringList uploadedFiles() const override { return listed; }
    int32_t addThumbnail(const QString&, const QString&) override { return 0; }
};

// Every question answered "No": keep both.
class KeepBoth : public MsgBoxService {
public:
    int asked = 0;
    int msgBox(const QString&, int, const QString&) override {
        ++asked;
        return MsgBoxResult::vbNo;
    }
};

class KeepBothPrompt : public IVCPrompt1 {
public:
    void Show(bool) override { Parent->setVCResult(7); }
    void Unload() override {}
};

double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const GeneratedStore store = generateStore();
    const QByteArray utf8 = store.folderXml.toUtf8();
    std::printf("store: %d folders, %d files, %.1f MB of folder XML\n", store.folders, store.files,
                utf8.size() / 1e6);

    double a = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        a = std::min(a, timer.nsecsElapsed() / 1e6);
        if (!doc)
            return 1;
        xmlFreeDoc(doc);
    }

    // The target folder's names, as the control lists them.
    StoreHost host;
    host.xml = store.folderXml;
    {
        XmlDocument parsed;
        parsed.loadXML(store.folderXml);
        for (const XmlNode& file :
             parsed.documentElement().elementsByTagName(QStringLiteral("file")))
            if (file.attribute(QStringLiteral("ParentID")) == store.bigFolderId)
                host.listed << file.attribute(QStringLiteral("Name"));
    }

    // The files to drop: free names, and a second set where every tenth name is a listed one.
    QTemporaryDir free, clashing;
    QStringList freePaths, clashingPaths;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("upload %1.dat").arg(i, 4, 10, QLatin1Char('0'));
        const QString taken = i % 10 == 0 ? host.listed.value(i) : name;
        for (auto [folder, paths, fileName] :
             {std::tuple{&free, &freePaths, name}, std::tuple{&clashing, &clashingPaths, taken}}) {
            QFile file(folder->path() + QLatin1Char('/') + fileName);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(QByteArray(64 + i % 512, 'x'));
            *paths << file.fileName();
        }
    }

    auto language = std::make_shared<cls_Language>();
    language->SetLanguageStrings(QStringLiteral("<Lang><DM.FileTotal v=\"%1 files, %2\"/></Lang>"));
    KeepBoth keepBoth;
    formsServices().install<MsgBoxService>(&keepBoth);
    std::unique_ptr<frmUpload> wizard;
    auto fresh = [&] {
        wizard = std::make_unique<frmUpload>();
        wizard->Parent = &host;
        wizard->settings.LanguageObject = language;
        wizard->settings.ChunkSize = 10000;
        wizard->Height();
        wizard->ParentFolderID = store.bigFolderId;
        wizard->createVCPrompt1 = [] { return std::make_shared<KeepBothPrompt>(); };
    };
    auto drop = [&](const QStringList& paths) {
        return [&, paths] {
            wizard->UploadList1_Drop(paths);
            QCoreApplication::processEvents();
            if (wizard->window()->UploadList1->count() != kFiles)
                std::abort();
        };
    };
    const double b1 = bestOf(kRuns, fresh, drop(freePaths));
    keepBoth.asked = 0;
    const double b2 = bestOf(kRuns, fresh, drop(clashingPaths));
    const int questions = keepBoth.asked / kRuns;
    host.vc = true;
    const double b3 = bestOf(kRuns, fresh, drop(clashingPaths));
    formsServices().install<MsgBoxService>(nullptr);

    std::printf("(a)  libxml2 parse of the folder XML:              %8.2f ms\n", a);
    std::printf("(b1) drop of %d files, no name taken:            %8.2f ms   b1/a %.2f\n", kFiles,
                b1, b1 / a);
    std::printf("(b2) drop of %d files, %d taken, keep both:     %8.2f ms   b2/a %.2f\n", kFiles,
                questions, b2, b2 / a);
    std::printf("(b3) the same under version control:               %8.2f ms   b3/a %.2f\n", b3,
                b3 / a);
    return 0;
}
