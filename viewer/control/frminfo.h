#pragma once

#include "viewer/control/viewerform.h"

// The file information dialog: the nine texts of the open document the host handed the viewer,
// each under its caption. Set the members before showing; the window takes them when it loads.
class frmInfo : public ViewerForm {
    Q_OBJECT
public:
    frmInfo();

    void setLanguageObject(std::shared_ptr<cls_Language> language) {
        m_language = std::move(language);
    }
    QString FileName, Number, Title, Description, ParentFolder, Size, FileType, UploadDate,
        UploadUser;

protected:
    void Form_Load() override;

private:
    std::shared_ptr<cls_Language> m_language;
};

// The cross-reference dialog: a row per "Xref" element of the XrefFiles text, its name and
// whether the file is here ("IsUploaded" exactly "True") or missing. Loading fails (error 91)
// on an element without "Name" or "IsUploaded"; a text that is not XML gives no rows.
class frmXref : public ViewerForm {
    Q_OBJECT
public:
    frmXref();

    void setLanguageObject(std::shared_ptr<cls_Language> language) {
        m_language = std::move(language);
    }
    void setXMLXrefs(const QString& xml) { m_XMLXrefs = xml; }

protected:
    void Form_Load() override;

private:
    std::shared_ptr<cls_Language> m_language;
    QString m_XMLXrefs;
};

namespace viewerforms {

// The viewer's About box: its title, version and logo. One shared instance (aboutBox()), shown
// modally without an owner and loaded anew at each showing.
class frmAbout : public ViewerForm {
    Q_OBJECT
public:
    frmAbout();

    void setLanguageObject(std::shared_ptr<cls_Language> language) {
        m_language = std::move(language);
    }
    // The Viewer library's version, "major.minor.revision".
    static QString versionText();
    // The logo, drawn in code, side pixels square.
    static QPixmap logo(int side);

protected:
    void Form_Load() override;

private:
    std::shared_ptr<cls_Language> m_language;
};

frmAbout& aboutBox();

} // namespace viewerforms
