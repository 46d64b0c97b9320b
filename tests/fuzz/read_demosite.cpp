/*
 * Builds one temporary demo-site store per process and sends each fuzz input to a freshly loaded
 * DemoSite as eight requests. Store writes the users, language, settings, three bodies and
 * folders.xml, then takes a snapshot of the file list. Each call first rewrites folders.xml, so an
 * earlier input's changes do not carry over. Each reply is checked, and then the file list is
 * compared with the snapshot.
 */
#include "readers.h"
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The demo site's readers of the upload, download and open requests (actions 5, 9, 13, 16, 32
// and 33) on a small throw-away store: every answer is a one-line reply of the action or a server
// error, and no request makes or changes a file of the store other than its folder XML.
namespace {

// plan.dxf's XRefID names title.dxf's ID 11 next to entries that match no file; the folder Closed
// has an AccessType different from the others.
const char* const kFolders =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" OwnerID="1" CurrentUserID="2">)"
    R"(<folder ID="2" Name="Open" ParentID="1" AccessType="4095" OwnerID="1">)"
    R"(<file ID="10" ParentID="2" Name="plan.dxf" Type="dxf" GUID="A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0" )"
    R"(TNGUID="" Size="5" Number="RL-G-0007" Title="Plan" Description="" UploadDate="" UserID="3" )"
    R"(OwnerID="3" AccessType="4095" IsUploaded="True" XRefID="11;x;99" VersionNumber="1" WF=""/>)"
    R"(<file ID="11" ParentID="2" Name="title.dxf" Type="dxf" GUID="B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1" )"
    R"(TNGUID="" Size="5" Number="" Title="" Description="" UploadDate="" UserID="2" OwnerID="2" )"
    R"(AccessType="4095" IsUploaded="True" XRefID="" VersionNumber="1" WF=""/></folder>)"
    R"(<folder ID="3" Name="Closed" ParentID="1" AccessType="3" OwnerID="1"/></folder>)";

struct Store {
    QTemporaryDir dir;
    QStringList files;

    Store() {
        const QDir d(dir.path());
        d.mkpath(QStringLiteral("bodies"));
        write(QStringLiteral("users.xml"),
              R"(<UserList><User UserID="2" ContactID="C"/></UserList>)");
        write(QStringLiteral("language.xml"), "<Language/>");
        write(QStringLiteral("demo-site.json"), R"({"VCState": "Yes"})");
        // Two bodies carry the files' GUIDs; the third matches no file entry.
        for (const char* g :
             {"A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0", "B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1",
              "D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3"})
            write(QStringLiteral("bodies/") + QLatin1String(g), "body");
        reset();
        // The snapshot is taken after reset, so folders.xml is in it; a later rewrite changes only
        // its content.
        files = list();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        // A failed open or a short write stops the run, since the checks mean nothing without the
        // store.
        fuzzCheck(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "store written");
    }
    void reset() { write(QStringLiteral("folders.xml"), kFolders); }
    QStringList list() const {
        QStringList names;
        // The listing is recursive and includes hidden and system files; it holds full paths,
        // sorted so that the comparison does not depend on listing order.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        names.sort();
        return names;
    }
};

} // namespace

void readDemoSite(const QString& text) {
    // The store is static, so the directory and the snapshot are made once and shared by all
    // inputs.
    static Store store;
    store.reset();
    demosite::DemoSite site;
    fuzzCheck(site.load(store.dir.path()), "the throw-away store loads");
    // Each request carries at most the first 8192 characters of the input.
    const QString input = text.left(8192);
    const struct {
        int32_t action;
        QString request;
    } requests[] = {
        {5, input},
        {5, QStringLiteral("Param1=") + input},
        {9, input},
        {13, input},
        {13, QStringLiteral("Param1=10Param2=") + input},
        {16, input},
        {32, QStringLiteral("Param1=") + input},
        {33, input},
    };
    for (const auto& r : requests) {
        const demosite::Answer a = site.answer(r.action, r.request);
        // An answer without a reply is not checked.
        if (!a.reply)
            continue;
        fuzzCheck(a.reply->code == r.action || a.reply->code == -1, "a reply of the action or -1");
        fuzzCheck(!a.reply->data.contains(QLatin1Char('\r')) &&
                      !a.reply->data.contains(QLatin1Char('\n')),
                  "replies are one line");
        fuzzCheck(a.reply->code != -1 ||
                      a.reply->data.startsWith(QLatin1String("<Error ID=\"1\">")),
                  "refusals are server errors");
    }
    fuzzCheck(store.list() == store.files, "no request makes a file");
}
