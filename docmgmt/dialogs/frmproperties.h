#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/rightsforms.h"

#include <QVariant>

class KeyedList;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// frmProperties: shows one item's properties and edits its name, number, title, description
// and, under version control, its revision number and date. OK and Apply store the edited texts
// in `properties` (the revision date written "yyyy-mm-dd") and raise SaveProperties; the dialog
// changes nothing else. A checked-out file under version control can be looked at, not edited.
class frmProperties final : public DialogForm, public IPropertiesForm {
    Q_OBJECT
#define DS_PROPERTY(type, name)                                                                    \
    Q_PROPERTY(type name READ get_##name WRITE set_##name)                                         \
    type get_##name() const {                                                                      \
        return properties.name;                                                                    \
    }                                                                                              \
    void set_##name(const type& v) {                                                               \
        properties.name = v;                                                                       \
    }
    DS_PROPERTY(QString, FileName)
    DS_PROPERTY(QString, Title)
    DS_PROPERTY(QString, Number)
    DS_PROPERTY(QString, Description)
    DS_PROPERTY(QString, ParentFolder)
    DS_PROPERTY(QString, FileType)
    DS_PROPERTY(QString, UploadDate)
    DS_PROPERTY(QString, UploadUser)
    DS_PROPERTY(QString, Size)
    DS_PROPERTY(QString, Key)
    DS_PROPERTY(QString, PicIndex)
    DS_PROPERTY(QString, RevDate)
    DS_PROPERTY(QString, RevNumber)
    DS_PROPERTY(QString, XMLXrefs)
    DS_PROPERTY(bool, VCState)
    DS_PROPERTY(bool, IsCheckedOut)
#undef DS_PROPERTY
public:
    frmProperties() : DialogForm(QStringLiteral("frmProperties")) {}

    Q_INVOKABLE void Show(bool modal) override {
        showWindow(modal);
    }
    Q_INVOKABLE void Unload() override {
        unloadWindow();
    }
    Q_INVOKABLE void setTextBoxEnabled(const QString& name, bool enabled) override;

    // The revision-date check: "" and any date the regional settings read are valid; any other
    // text (or a date that cannot be written "yyyy-mm-dd") shows the invalid-date message and
    // puts the focus back in the revision date box.
    Q_INVOKABLE bool CheckDate(const QVariant& dateText);
    Q_INVOKABLE void SaveChanges();

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override {
        LanguageObject = language;
    }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void fillXrefs();
    void cmdOk_Click();
    void cmdApply_Click();

    struct Controls {
        QLabel *lblCapName, *lblCapNumber, *lblCapTitle, *lblCapDescription, *lblRevNumber,
            *lblRevDate, *lblCapParentFolder, *lblCapFileSize, *lblCapFileType, *lblCapUploadDate,
            *lblCapUploadUser, *lblCapXrefAndFonts;
        QLabel *lblParentFolder, *lblFileSize, *lblFileType, *lblUploadDate, *lblUploadUser;
        QLineEdit *txtName, *txtNumber, *txtTitle, *txtRevNumber, *txtRevDate;
        QPlainTextEdit* txtDescription;
        QFrame *Line1_0, *Line1_1;
        KeyedList* XrefList;
        QPushButton *cmdOk, *cmdCancel, *cmdApply;
    };
    std::unique_ptr<Controls> m_c;
};
