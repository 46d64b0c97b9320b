#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class MarkupToolState;
class PagePicture;
class cls_Language;
class cls_Viewer;
class col_Markups;

// The exchange of markups with the host: the save and refresh requests (SaveRedLines,
// RefreshRedLines), the deletion of stored markups by the Delete key (RedLines), and the
// rebuilding of the collection from the markups the host hands back. Each request member answers
// the request's text, which the control raises as its SendRedlinesToServer or DeleteRedlines
// event; nothing is raised here. Errors go to the caller's trap.
//
// Owns the store's id of the open file. Made by ViewerCtrl, which hands it the tools' state
// (need-to-save), the markups, the page picture (the repaint), the holder of the document's
// engine wrapper (replaced by each load) and the language; called by the control's host
// members (SaveRedlines, LoadRedlines, UpdateClientRedlines), its Save and Refresh commands
// and its Delete key.
class RedlineExchange {
public:
    RedlineExchange(MarkupToolState& tools, col_Markups& markups, PagePicture& page,
                    const std::unique_ptr<cls_Viewer>& viewer,
                    const std::shared_ptr<cls_Language>& language);

    QString fileID() const { return m_FileID; }
    void setFileID(const QString& id) { m_FileID = id; }

    // The save as the window closes (lhWnd its handle): nothing when no markup changed or the
    // user does not want them saved.
    std::optional<QString> closingSave(int32_t lhWnd);
    // The Save command: every markup.
    QString saveCommand();
    // The Refresh command: nothing when the user cancels.
    std::optional<QString> refreshCommand();
    // The selected markups of the page shown that are not hidden are removed; the request names
    // the stored ones (nothing when none was stored).
    std::optional<QString> deleteSelected();
    // The collection rebuilt from the host's markups: LoadRedlines (any text; not XML gives no
    // markups) and UpdateClientRedlines (an answer that does not parse changes nothing).
    void load(const QString& vXML);
    void update(const QString& vXML);

private:
    MarkupToolState& m_tools;
    col_Markups& m_markups;
    PagePicture& m_page;
    const std::unique_ptr<cls_Viewer>& m_viewer;
    const std::shared_ptr<cls_Language>& m_language;
    QString m_FileID;
};
