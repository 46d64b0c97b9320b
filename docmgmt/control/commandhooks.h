#pragma once

#include "docmgmt/control/thumbnailcells.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// What the version-control, rights and toolbar commands call in the other parts of the control.
// The control installs its own members; a part that is not there leaves its entry empty, and a
// command then goes on as when that step found nothing to do. Tests set them to recording
// stand-ins.
struct CommandHooks {
    // The thumbnail view: its cells in cell order (cell index i + 1 is entry i), the index of its
    // current cell (1-based, 0 for none) and a cell's caption with its full name.
    std::function<QList<ThumbnailCell>()> thumbnailCells;
    std::function<int()> CurrentCellIndex;
    std::function<void(int index, const QString& caption, const QString& fullName)> setCellCaption;

    // Lists a folder again (no sort column, order 0).
    std::function<void(const QString& folderKey)> LoadListView;
    // Adds an element (a folder: its descendants first) to the pending nodes and its server
    // objects to the pending names, as a delete would collect it.
    std::function<void(const XmlNode& element)> CollectSubtree;
    // Downloads the selected files: an object name and size for one history version (mode 0), or
    // none and -1 with the check-out mode 1. Tells whether a download started.
    std::function<bool(const QString& objectName, double size, int16_t mode)> DownloadSelectedItems;
    // Opens the upload wizard; in check-in mode when the list holds files.
    std::function<void(const QString& checkInList)> BeginUpload;
    // Deletes server objects by name through the transfer service.
    std::function<void(const QStringList& names)> DeleteFiles;
    // Requests a history version of the file with that key for the built-in viewer (action 31).
    std::function<void(const QString& versionId, const QString& itemKey)> requestHistoryVersion;
    // The open step for a reply to action 31.
    std::function<void(const QString& vXML)> OpenFileInTessorViewer;
    // Called once when an open that came from action 31 has ended: its window shown (a modal
    // one closed), the file not opened, the open refused or failed, or its download failed.
    std::function<void()> onHistoryOpenEnded;
};
