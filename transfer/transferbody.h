#pragma once

#include "platform/http/httptransport.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>

// The upload's body: the local file in pieces of ChunkSize bytes, the short piece (length modulo
// ChunkSize) first, then the full pieces. onPiece runs each time a full piece has been handed
// to the transport whole; one read may hand over several pieces.
class PieceBody final : public http::UploadBody {
public:
    PieceBody(QFile& file, int32_t chunkSize, std::function<void()> onPiece);

    int64_t length() const override { return m_length; }
    int64_t read(char* buffer, int64_t capacity) override;
    bool rewind() override;

    // Every byte was handed to the transport (vacuously so for an empty file).
    bool allHandedOut() const { return m_offset == m_length; }
    bool readFailed() const { return m_readFailed; }

private:
    QFile& m_file;
    int64_t m_length;
    int64_t m_chunk;
    std::function<void()> m_onPiece;
    int64_t m_offset = 0;
    int64_t m_pieceLeft = 0;
    bool m_pieceFull = false;
    bool m_readFailed = false;
};

// The download's receiver. The status is looked at before the local path is touched: only a
// 200 or 201 opens a temporary file beside fileName, which replaces fileName when commit() is
// called after the whole body arrived. Anything else leaves fileName as it was, and no
// temporary file survives the sink. onPiece runs per full piece of chunkSize bytes received.
class FileSink final : public http::DownloadSink {
public:
    FileSink(const QString& fileName, int32_t chunkSize, std::function<void()> onPiece);

    bool begin(int32_t status) override;
    bool write(const char* data, int64_t size) override;

    bool accepted() const { return m_accepted; }
    bool localFailure() const { return m_localFailure; }
    // The bytes from the start the disk has written already; the commit waits for the rest.
    int64_t writtenToDisk() const { return m_onDisk; }
    bool commit();
    void discard();

private:
    void writeBehind();

    QSaveFile m_file;
    int64_t m_chunk;
    std::function<void()> m_onPiece;
    int64_t m_inPiece = 0;
    int64_t m_written = 0;
    int64_t m_handedToDisk = 0; // what the disk has been asked to write so far
    int64_t m_onDisk = 0;       // what it has written, as far as the sink waited for it
    bool m_accepted = false;
    bool m_localFailure = false;
};
