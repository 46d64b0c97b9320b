#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/transferforms.h"
#include "platform/forms/imagelist.h"

class QFrame;
class QLabel;
class QPushButton;

// frmAbout: the product title, the component's version and the logo. The control keeps one
// and shows it modal on each use; OK (also Enter and Escape) unloads it.
class frmAbout final : public DialogForm, public IAboutForm {
    Q_OBJECT
public:
    frmAbout() : DialogForm(QStringLiteral("frmAbout")) {}

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }

    void connectEvents(const EventSink&) override {}
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

    // The component's version: major, minor and revision in decimal, joined by ".".
    static QString versionText();
    // The logo as drawn for the image list ("JqLogo").
    static QPixmap logo(int side);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    ImageList LogoImageList{QSize(48, 48)};
    QLabel* LogoPicture = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QPushButton* cmdOK = nullptr;
};
