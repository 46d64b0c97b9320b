#pragma once

#include "platform/http/httptransport.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The upload's body: the local file in pieces of ChunkSize bytes, the short piece (length modulo
// ChunkSize) first, then the full pieces. onPiece runs each time a full piece has been handed
// to the transport whole; one read may hand over several pieces.
class PieceBody final : public http::UploadBody {
public:
    PieceBody(QFile& file, int32_t chunkSize, std::function<void()> onPiece);

    int64_t length() const override { return m_length; }
    int64_t read(char* buffer, int64_t capacity) override;
    bool rewind() override;

    // Once `stop` holds, the next read stops the transfer (the send fails, cancelled).
    void stopWhen(const std::atomic<bool>* stop) { m_stop = stop; }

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
    const std::atomic<bool>* m_stop = nullptr;
};

// Makes a file's written data durable on a thread of its own while the writer goes on: one
// flush at a time; a request while one runs has the next start as soon as it ends. wait()
// returns when no flush runs any more; none starts after it, so that the descriptor may be
// closed.
class BackgroundFlush {
public:
    BackgroundFlush() = default;
    ~BackgroundFlush() { wait(); }
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Starts a flush of `fd` unless one runs already.
    void request(int fd);
    void wait();
    int started() const;
    int finished() const;
    // A flush failed: what was written may not be on the disk.
    bool failed() const;
    // The system's error number of the first flush that failed; 0 when none failed.
    int failedWith() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::thread m_thread;
    bool m_running = false;
    bool m_again = false;
    bool m_failed = false;
    int m_errno = 0;
    int m_started = 0;
    int m_finished = 0;
};

// The download's receiver. The status is looked at before the local path is touched: only a
// 200 or 201 opens a temporary file beside fileName, which replaces fileName when commit() is
// called after the whole body arrived. Anything else leaves fileName as it was, and no
// temporary file survives the sink. onPiece runs per full piece of chunkSize bytes received.
//
// The commit makes the body durable before it takes the name, so a body is never found torn
// under its name. The disk starts on each range while the next one arrives, and what it wrote is
// flushed in the background meanwhile: the commit's own flush has the last part only.
class FileSink final : public http::DownloadSink {
public:
    FileSink(const QString& fileName, int32_t chunkSize, std::function<void()> onPiece);
    ~FileSink() override;

    bool begin(int32_t status) override;
    bool write(const char* data, int64_t size) override;

    // Once `stop` holds, the next write stops the transfer (the send fails, cancelled).
    void stopWhen(const std::atomic<bool>* stop) { m_stop = stop; }

    bool accepted() const { return m_accepted; }
    bool localFailure() const { return m_localFailure; }
    // Why the local file could not be opened or written, in the system's words ("No space left
    // on device"); empty while nothing failed or when the system gave no reason.
    QString failureReason() const { return m_failureReason; }
    // The background flushes started and finished so far.
    int flushesStarted() const { return m_flush.started(); }
    int flushesFinished() const { return m_flush.finished(); }
    bool commit();
    void discard();

private:
    void writeBehind();
    void fail(int systemError);

    QSaveFile m_file;
    BackgroundFlush m_flush; // declared after m_file: ends before the file closes
    int64_t m_chunk;
    std::function<void()> m_onPiece;
    int64_t m_inPiece = 0;
    int64_t m_written = 0;
    int64_t m_handedToDisk = 0; // what the disk has been asked to write so far
    bool m_accepted = false;
    bool m_localFailure = false;
    QString m_failureReason;
    const std::atomic<bool>* m_stop = nullptr;
};
