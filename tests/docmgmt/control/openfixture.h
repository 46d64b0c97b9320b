#pragma once

#include "controlfixture.h"
#include "docmgmt/control/frmviewer.h"
#include "platform/forms/keyedlist.h"
#include "support/fakeviewer.h"

#include <QDir>
#include <QFile>

// Object names of the store's bodies.
inline const QString G10 = "0123456789abcdef0123456789ab0010";
inline const QString G11 = "0123456789abcdef0123456789ab0011";
inline const QString G12 = "0123456789abcdef0123456789ab0012";
inline const QString G14 = "0123456789abcdef0123456789ab0014";
inline const QString GX = "0123456789abcdef0123456789abff01";

// Root "Root" (session user 5) with folders A (ID2) and B (ID3, no rights, holding secret.dwg
// FI14 of another owner); in the root plan.dwg (FI10, 2560 bytes, uploaded by user 3, current
// version 3 under version control), b.pdf (FI11, never uploaded) and c.pdf (FI12).
inline QString openStore(bool versionControl) {
    const QString plan = rootFile(
        "10", "plan.dwg",
        QString(R"(GUID="%1" Size="2560" UserID="3" OwnerID="5" Number="N-10" Title="Plan" )"
                R"(Description="Ground floor" UploadDate="2026-01-02" IsUploaded="True" %2)")
            .arg(G10, versionControl ? R"(VersionNumber="3")" : ""));
    const QString notUploaded =
        rootFile("11", "b.pdf", QString(R"(GUID="%1" Type="pdf" IsUploaded="False")").arg(G11));
    const QString other = rootFile("12", "c.pdf", QString(R"(GUID="%1" Type="pdf")").arg(G12));
    const QString secret = fileWith({{"ID", "14"},
                                     {"Name", "secret.dwg"},
                                     {"ParentID", "3"},
                                     {"AccessType", "0"},
                                     {"Type", "dwg"},
                                     {"GUID", G14},
                                     {"TNGUID", ""},
                                     {"OwnerID", "3"},
                                     {"FileStatus", ""},
                                     {"CheckedOutTo", ""}},
                                    "");
    return listable(QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                            R"(CurrentUserID="5" CurrentGroupID="2" AllowedNative="pdf;dwg" )"
                            R"(VNQZ="0"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
                            R"(<folder ID="3" Name="B" ParentID="1" AccessType="0">%1</folder>)"
                            R"(%2%3%4</folder>)")
                        .arg(secret, plan, notUploaded, other),
                    versionControl);
}

inline const char kOpenLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.ErrOpenFile2 v=\"Cannot open\"/>"
    "<DM.FileNotOnServer v=\"Not on the server.%1Ask the owner.\"/>"
    "<DM.CantOpenFile v=\"The file cannot be opened.\"/><DM.TessorVwr v=\"Viewer\"/>"
    "<DM.VC.Version v=\"Version\"/><DM.NotAcc v=\"You may not open %1\"/>"
    "<DM.AccDeny v=\"Access denied\"/></Lang>";

// The OpenFile reply for file 10 with these extra children.
inline QString openReply(const QString& children = QString(), const QString& version = "1",
                         const QString& fileId = "10", const QString& guid = G10) {
    return QString(R"(<OpenFile VersionNumber="%1" FileName="plan.dwg" FileGUID="%2" )"
                   R"(FileID="%3" UserName="u" ContactID="c">%4</OpenFile>)")
        .arg(version, guid, fileId, children);
}

// A control over openStore with fake viewers and a cache folder of its own.
class OpenTest : public ControlTest {
protected:
    OpenTest() {
        page.reset();
        ctrl->Terminate();
        services.newViewerControl = viewers.creator();
        ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
        page = std::make_unique<FakePage>(*ctrl);
        QFile ini(QDir(systemDir.path()).filePath("DocMgtCache.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(cacheDir.path().toUtf8() + "\r\n");
    }
    ~OpenTest() override {
        // The windows still open close while the fakes' script lives.
        page.reset();
        ctrl->Terminate();
    }

    void loadStore(bool versionControl = false) {
        ctrl->setXMLLanguage(QString::fromLatin1(kOpenLanguage));
        ctrl->setVCState(versionControl ? "Yes" : "No");
        load(openStore(versionControl));
        ctrl->setXMLUserList(R"(<UserList><User UserID="3" UserName="Ann"/>)"
                             R"(<User UserID="5" UserName="Me"/></UserList>)");
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        page->clear();
    }
    void selectFile(const QString& key) {
        KeyedList& list = *ctrl->views().FileList;
        list.setSelectedItem(list.findItem(key));
        ctrl->enabling().SetUIState("File", key);
    }
    QString cached(const QString& name) const { return cacheDir.filePath(name); }
    void cache(const QString& name, const QByteArray& body = "body") {
        QFile file(cached(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    // Opens file 10 with its body cached; the window made.
    std::shared_ptr<frmViewer> openPlan(const QString& fileId = "10", const QString& guid = G10) {
        if (!QFile::exists(cached(guid)))
            cache(guid);
        ctrl->OpenWithTessorViewer();
        ctrl->OpenFileInTessorViewer(openReply({}, "1", fileId, guid));
        return lastWindow();
    }
    std::shared_ptr<frmViewer> lastWindow() {
        const auto windows = ctrl->viewerWindows().windows();
        return windows.isEmpty() ? nullptr : std::dynamic_pointer_cast<frmViewer>(windows.back());
    }
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }

    QTemporaryDir cacheDir;
    FakeViewers viewers;
};
