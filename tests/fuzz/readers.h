#pragma once

#include "platform/automation/vberror.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

// The fuzz target runs every reader below on each input (the input's bytes read as UTF-8).
// A reader parses the text the way the system does, works on the result, and checks the
// invariants it can state; a broken invariant aborts, which the fuzzer reports as a crash.
//
// Adding a reader: write `void readSomething(const QString& text)` in its own read_*.cpp, declare
// it here, list it in kReaders (fuzz_main.cpp), add its file and the sources it needs to
// project/CMakeLists.txt, and put a few seed inputs in corpus/.

// The most markup elements a redline reader takes from one input, so that each input stays
// within the per-input time.
constexpr int kMaxMarkupElements = 50;

void readXml(const QString& text);
void readLanguage(const QString& text);
void readRedline(const QString& text);
// The viewer's rebuilding of its markups from a document, and their painting.
void readViewerRedlines(const QString& text);
// The engine's readers of outside drawings (CALS, DXF, the SVG rewriting) take the input's bytes
// as they are.
void readDrawing(const QByteArray& bytes);
// The history, deleted-files and User list texts, and the requests written from them.
void readVCLists(const QString& text);
// The stored proxy credentials ("ProxyUser") through the unscrambler.
void readProxyUser(const QString& text);

// The control's readers of the page's replies (the server error, the delete reply, a refused
// rename, the paste reply, the redline answers, properties, check-out and undo, check-in, purge,
// recover and its conflicts, OpenFile, the store reply of a new file) and the thumbnails request's
// cut.
void readReplies(const QString& text);

// The control's readers of the page's other texts (the permissions reply and the permissions
// form's answer, the download answers, the found items, the linked files, a recovered item, the
// user list).
void readPageTexts(const QString& text);

// The folder document's full load from the page's folder XML and the merge of a subtree reply.
void readFolders(const QString& text);

// A style sheet and a source (split at the first form feed) through the translation of the old
// dialect and the transformation, as text and as a document.
void readStyleSheet(const QString& text);

// The demo site's answers to the upload, download and open requests, on a throw-away store.
void readDemoSite(const QString& text);

// Aborts when the invariant does not hold.
void fuzzCheck(bool ok, const char* what);

// Runs read, which may refuse its input only by raising one of errors; any other error breaks
// the check named what.
template <typename Read>
void readOrRefuse(Read read, std::initializer_list<int32_t> errors, const char* what) {
    try {
        read();
    } catch (const VbError& e) {
        for (int32_t n : errors)
            if (e.number == n)
                return;
        fuzzCheck(false, what);
    }
}
