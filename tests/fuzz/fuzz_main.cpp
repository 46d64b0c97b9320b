/*
 * Feeds each fuzz input, as UTF-8 text, to every text reader, then as raw bytes to the drawing
 * reader. fuzzCheck stops the run with a message when a reader breaks an invariant.
 */
#include "readers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Reader = void (*)(const QString& text);
constexpr Reader kReaders[] = {readXml,     readLanguage,  readRedline,   readViewerRedlines,
                               readVCLists, readProxyUser, readReplies,   readPageTexts,
                               readFolders, readDemoSite,  readStyleSheet};

} // namespace

void fuzzCheck(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    // The abort makes the fuzzer record this input as a crash.
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (Reader reader : kReaders)
        reader(text);
    // fromRawData wraps the fuzzer's buffer without copying it, so it is valid only during this
    // call.
    readDrawing(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
