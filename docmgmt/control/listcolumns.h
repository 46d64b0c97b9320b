#pragma once

#include "platform/forms/keyedlist.h"

// The columns of the file list and the linked-file list. Headers come from the language, except
// the fixed texts given here; the zero-width columns carry data for the list.
struct ListColumn {
    const char* key;
    const char* text; // fixed header text; the others come from the language
    int width;        // twips; 0 hides
    KeyedList::Align align;
};

// Version control off: the same nine columns on both lists.
inline constexpr ListColumn kPlainColumns[] = {
    {"Name", "", 2500, KeyedList::Align::Left},
    {"Number", "", 1500, KeyedList::Align::Left},
    {"Title", "", 1500, KeyedList::Align::Left},
    {"Description", "", 1500, KeyedList::Align::Left},
    {"Size", "", 1000, KeyedList::Align::Right},
    {"Type", "", 1500, KeyedList::Align::Left},
    {"UploadDate", "", 2000, KeyedList::Align::Left},
    {"GUID", "Thumbnail", 0, KeyedList::Align::Left},
    {"User", "User", 0, KeyedList::Align::Left},
};

// Version control on: the file list's columns; the linked-file list has the same with
// "CheckedOutTo" hidden.
inline constexpr ListColumn kVersionColumns[] = {
    {"Name", "", 2500, KeyedList::Align::Left},
    {"Revision", "", 1000, KeyedList::Align::Left},
    {"Title", "", 1500, KeyedList::Align::Left},
    {"Description", "", 1500, KeyedList::Align::Left},
    {"Size", "", 1000, KeyedList::Align::Right},
    {"Type", "", 1500, KeyedList::Align::Left},
    {"UploadDate", "", 2000, KeyedList::Align::Left},
    {"Number", "", 1500, KeyedList::Align::Left},
    {"CheckedOutTo", "", 2000, KeyedList::Align::Left},
    {"GUID", "Thumbnail", 0, KeyedList::Align::Left},
    {"User", "User", 0, KeyedList::Align::Left},
    {"Version", "", 0, KeyedList::Align::Left},
};

// Adds a column unless the list has one of that key already (a repeated set-up keeps it).
inline void addColumnOnce(KeyedList& list, const ListColumn& c, int width) {
    if (!list.columnKeys().contains(QLatin1String(c.key)))
        list.addColumn(QLatin1String(c.key), QLatin1String(c.text), width, c.align);
}
