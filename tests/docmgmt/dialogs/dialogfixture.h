/*
 * Shared setup for the dialog tests: a language object whose texts reveal their keys, a reader for
 * Error XML, a window-activation helper and a gtest fixture. fixtureLanguage builds one `<Lang>`
 * document in which each listed key reads "[key]", with "%1" or "%1|%2" appended for keys that
 * take arguments. An assertion can therefore check both which text a dialog chose and what it
 * substituted. DialogTest starts the Qt application and points the cache at a temporary home. It
 * gives each test fake forms, fake connectors and that language, and drains pending events at
 * teardown.
 */
#pragma once

#include "kit/cls_language.h"
#include "platform/xml/xmldom.h"
#include "support/fakeforms.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

// The texts the dialogs' tests read: "key" -> "[key]" with its parameters, so that a text shows
// which key and which arguments made it.
inline LanguagePtr fixtureLanguage() {
    // Each key here becomes one element of the language document, with "[key]" as its text.
    static const char* const keys[] = {"DM.DownFile",
                                       "DM.Name",
                                       "DM.Size",
                                       "DM.Type",
                                       "DM.ProcFile",
                                       "DM.Cancel",
                                       "DM.NoFileSel",
                                       "DM.ReplacePrompt",
                                       "DM.ConfFileRep",
                                       "DM.FileTotal",
                                       "DM.DownComp",
                                       "DM.ReadOnly",
                                       "DM.MakeWrite",
                                       "DM.ReadOnlyFile",
                                       "DM.FileTransErr",
                                       "DM.ErrOccured",
                                       "DM.DelEllipses",
                                       "DM.DelFromSvr",
                                       "DM.AddWebLink",
                                       "DM.Ok",
                                       "DM.EnterProxy",
                                       "Server.CABlblUsername",
                                       "zorJqSr1.HTMLPwd",
                                       "DM.EnterProxyUser",
                                       "DM.AboutDM",
                                       "DM.Version",
                                       "DM.JqDocMgt",
                                       "DM.PerProps",
                                       "DM.VC.InvalidDate",
                                       "DM.Missing",
                                       "DM.VC.NFOpt1",
                                       "DM.VC.NFOpt2",
                                       "DM.VC.NFOpt3",
                                       "DM.VC.NFOpt4",
                                       "DM.VC.SelectOption",
                                       "DM.VC.DestroyPerm",
                                       "DM.Status",
                                       "DM.Apply"};
    QString xml = QStringLiteral("<Lang>");
    for (const char* key : keys) {
        QString text = QStringLiteral("[%1]").arg(QLatin1String(key));
        // One-argument keys get "%1" after the bracketed key, so whatever the dialog substitutes
        // follows it directly, e.g. "[DM.ReplacePrompt]" plus a file name.
        if (QLatin1String(key) == QLatin1String("DM.ReplacePrompt") ||
            QLatin1String(key) == QLatin1String("DM.ReadOnly") ||
            QLatin1String(key) == QLatin1String("DM.Version") ||
            QLatin1String(key) == QLatin1String("DM.PerProps"))
            text += QStringLiteral("%1");
        // Two-argument keys read "[key]%1|%2"; filled with "d.txt" and an empty second argument
        // this gives "[DM.FileTransErr]d.txt|", the row text the nginx download test expects.
        if (QLatin1String(key) == QLatin1String("DM.FileTotal") ||
            QLatin1String(key) == QLatin1String("DM.FileTransErr"))
            text += QStringLiteral("%1|%2");
        xml += QStringLiteral("<%1 v=\"%2\"/>").arg(QLatin1String(key), text);
    }
    // DM.Downloading keeps a plain text with a trailing blank instead of the bracketed form.
    xml += QStringLiteral("<DM.Downloading v=\"Downloading \"/></Lang>");
    auto language = std::make_shared<cls_Language>();
    language->SetLanguageStrings(xml);
    return language;
}

// The number and description of an Error XML.
struct ErrorReport {
    int number = 0;
    QString description;
};
// Reads the Number and Description children of the document's root; a missing or non-numeric
// Number gives 0, since QString::toInt returns 0 on failure.
inline ErrorReport readError(const QString& xml) {
    XmlDocument doc;
    doc.loadXML(xml);
    const XmlNode root = doc.documentElement();
    return {root.firstChildElement("Number").text().toInt(),
            root.firstChildElement("Description").text()};
}

// Delivers WindowActivate straight to the window, so its activation handling runs without the
// window being shown or focused.
inline void activate(QWidget* window) {
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &event);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        ASSERT_TRUE(home.isValid());
        // Redirecting XDG_CACHE_HOME into the temporary directory keeps anything the dialogs cache
        // inside the test's own home, which is removed with it.
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    }
    // Processing events here lets deferred deletions and queued calls run before the next test
    // starts.
    void TearDown() override { QCoreApplication::processEvents(); }

    QTemporaryDir home;
    FakeForms forms;
    FakeConnectors connectors;
    LanguagePtr language = fixtureLanguage();
};
