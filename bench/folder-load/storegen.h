#pragma once

#include <QString>

// A generated store for the folder benchmarks: 2,000 folders and 50,000 files as one folder
// XML, with names, numbers, titles, sizes, dates, GUIDs and access masks. One folder (the
// "big" one, a direct child of the root) holds 5,000 files; the rest are spread over the
// other folders. The same seed gives the same text.
struct GeneratedStore {
    QString folderXml;            // the whole store, as the page hands it to `xml`
    QString bigFolderId;          // the folder holding 5,000 files
    QString bigSubtree;           // the page's answer when that folder's children are asked for
    QString folderXmlBigUnloaded; // the store with the big folder's children left out
    int folders = 0;
    int files = 0;
};

GeneratedStore generateStore(int folders = 2000, int files = 50000, int bigFolderFiles = 5000);
