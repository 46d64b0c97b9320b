#pragma once

#include <QList>
#include <QString>
#include <memory>

class PageChannel;
class ReplyTable;

// A viewer window (frmViewer) as the control keeps it: its file and the markup answers routed to
// it. The window is a loaded form of the component (forms registry, kind ViewerWindow).
class IViewerWindow {
public:
    virtual ~IViewerWindow() = default;
    virtual QString FileID() const = 0;
    virtual void UpdateClientRedlines(const QString& vXML) = 0;
};

// What a viewer window calls in the control that opened it: its viewer's markup requests and
// errors, and its closing (with the window's key).
class ViewerWindowHost {
public:
    virtual void sendRedlines(const QString& xml) = 0;
    virtual void deleteRedlines(const QString& xml) = 0;
    virtual void viewerError(const QString& xml) = 0;
    virtual void closeWindow(const QString& key) = 0;

protected:
    ~ViewerWindowHost() = default;
};

// The open viewer windows, keyed by the decimal text of each window's handle, in the order added,
// and the page's markup replies routed to them. The windows call back into this part
// (ViewerWindowHost).
class ViewerWindows final : public ViewerWindowHost {
public:
    struct Parts {
        // Gets the request that follows a closing window (21) and traps the routing.
        PageChannel& page;
        ReplyTable& replies;
    };

    // page is only stored. Registers the markup replies in replies: 12 (redlinesSaved) and 14
    // (UpdateClientRedlines).
    explicit ViewerWindows(const Parts& parts);

    // The page's answer to a redline save: with CloseViewer="1" the window named by its
    // frmViewerHnd is let go (a numeric handle that is not open raises 5, and nothing is sent;
    // a handle that is not numeric lets none go) and 21 is sent; otherwise any answer but "1" is
    // routed as UpdateClientRedlines.
    void redlinesSaved(const QString& data);
    // Routes a markup answer to every window showing the file its root's FileID names; an
    // answer without FileID reaches none, one that is not XML raises 91. Trapped under
    // " UpdateClientRedlines ".
    void UpdateClientRedlines(const QString& xml);

    // The viewer windows' requests to the page, each trapped under its own location: the
    // markups to save (12, "Param1=" and the markup XML) and to delete (14), and a viewer opened
    // (20).
    void sendRedlines(const QString& xml) override;
    void deleteRedlines(const QString& xml) override;
    void viewerOpened();
    // A viewer's error sent on as it is (11).
    void viewerError(const QString& xml) override;
    // A viewer window closes: the window with that key is let go (a key that is not open raises
    // 5, and nothing is sent; an empty key lets none go) and 21 is sent. Trapped under
    // " CloseTessorViewer ".
    void closeWindow(const QString& key) override;

    // Raises 457 ("This key is already associated with an element of this collection").
    void add(const QString& key, std::shared_ptr<IViewerWindow> window);
    // Raises 5 for a key that is not there, as a collection does.
    void remove(const QString& key);
    bool contains(const QString& key) const;
    std::shared_ptr<IViewerWindow> window(const QString& key) const;
    QList<std::shared_ptr<IViewerWindow>> windows() const;
    int count() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QString key;
        std::shared_ptr<IViewerWindow> window;
    };
    PageChannel& m_page;
    QList<Entry> m_entries;
};

// A new window handle: a per-process increasing positive number, never 0 or -1, which the
// viewer's answers use for "Refresh" and "Save".
int32_t nextViewerHandle();
