#pragma once

#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/formsregistry.h"
#include "support/fakeforms.h"
#include "support/fakepage.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

// A file element from its attributes in order; the NAME="VALUE" pairs of `given` replace those
// of the same name or are added after them.
inline QString fileWith(QList<std::pair<QString, QString>> values, const QString& given) {
    static const QRegularExpression pair(R"re((\w+)="([^"]*)")re");
    for (auto m = pair.globalMatch(given); m.hasNext();) {
        const auto match = m.next();
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& v) { return v.first == match.captured(1); });
        if (it != values.end())
            it->second = match.captured(2);
        else
            values.append({match.captured(1), match.captured(2)});
    }
    QString text = "<file";
    for (const auto& [name, value] : values)
        text += QString(R"( %1="%2")").arg(name, value);
    return text + "/>";
}

// A file of the root folder with the attributes the list and thumbnail tests start from.
inline QString rootFile(const QString& id, const QString& name, const QString& given = QString()) {
    return fileWith({{"ID", id},
                     {"Name", name},
                     {"ParentID", "1"},
                     {"AccessType", "4095"},
                     {"Type", "dwg"},
                     {"GUID", "G" + id},
                     {"TNGUID", ""},
                     {"FileStatus", ""},
                     {"CheckedOutTo", ""}},
                    given);
}

// Reaches the control's private state where a test must set what later parts will set.
// A store fixture whose file elements also carry every attribute the listing reads (those they
// lack, with neutral values), for tests about other things than the list: a full load lists the
// top folder, and a file without them would be reported. With version control the revision and
// version are added too; the check-out attributes are left as the fixture has them.
inline QString listable(const QString& xml, bool versionControl = false) {
    QStringList names = {"IsUploaded", "Title",  "Description", "Size",
                         "UploadDate", "Number", "UserID"};
    QStringList values = {"True", "", "", "1", "", "", "5"};
    if (versionControl) {
        names << "RevisionNumber"
              << "VersionNumber";
        values << ""
               << "1";
    }
    static const QRegularExpression file(QStringLiteral("<file\\b([^>]*?)(/?)>"));
    QString out;
    qsizetype from = 0;
    for (auto it = file.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString attributes = m.captured(1);
        for (int i = 0; i < names.size(); ++i)
            if (!attributes.contains(" " + names[i] + "="))
                attributes += QString(R"( %1="%2")").arg(names[i], values[i]);
        out += xml.mid(from, m.capturedStart() - from) + "<file" + attributes + m.captured(2) + ">";
        from = m.capturedEnd();
    }
    return out + xml.mid(from);
}

// A control with fake services, a fake page and an empty system directory of its own.
class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        qtApp();
        qputenv("DOCSTORE_SYSTEM_DIR", systemDir.path().toUtf8());
        services.dialogs = dialogs;
        services.newConnector = [this] {
            ++connectorsMade;
            return std::make_shared<FakeConnector>(connectorReleased);
        };
        ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
        page = std::make_unique<FakePage>(*ctrl);
    }
    ~ControlTest() override {
        endControl();
        qunsetenv("DOCSTORE_SYSTEM_DIR");
    }

    // Ends the control as its host does, once. A fixture whose own parts are connected to the
    // control's widgets ends it before those parts go.
    void endControl() {
        if (!ctrl)
            return;
        page.reset();
        ctrl->Terminate();
        ctrl.reset();
        formsRegistry().unloadAll();
    }

    static constexpr char kLanguage[] =
        "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.ErrOpenFile2 v=\"Cannot open\"/>"
        "<DM.FileNotOnServer v=\"Not on the server.%1Ask the owner.\"/>"
        "<DM.CantOpenFile v=\"The file cannot be opened.\"/></Lang>";

    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) {
        ctrl->setXml(xml);
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        page->clear();
    }

    QTemporaryDir systemDir;
    FakeForms forms;
    std::shared_ptr<FakeDialogFactory> dialogs = std::make_shared<FakeDialogFactory>();
    std::shared_ptr<bool> connectorReleased = std::make_shared<bool>(false);
    int connectorsMade = 0;
    ControlServices services;
    std::unique_ptr<DossaroCtrl> ctrl;
    std::unique_ptr<FakePage> page;
};
