#include "transfer/transferbody.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#ifdef __linux__
#include <fcntl.h>
#endif

PieceBody::PieceBody(QFile& file, int32_t chunkSize, std::function<void()> onPiece)
    : m_file(file), m_length(file.size()), m_chunk(chunkSize), m_onPiece(std::move(onPiece)) {}

int64_t PieceBody::read(char* buffer, int64_t capacity) {
    // As many pieces as the transport takes in one go (the last one possibly in part): the
    // pieces are invisible on the wire, and fewer, larger writes keep the small piece sizes
    // callers use as fast as large ones.
    if (m_stop && m_stop->load())
        return -1;
    int64_t given = 0;
    while (given < capacity && m_offset < m_length) {
        if (m_pieceLeft == 0) {
            const int64_t shortPiece = m_length % m_chunk;
            m_pieceFull = m_offset != 0 || shortPiece == 0;
            m_pieceLeft = m_pieceFull ? m_chunk : shortPiece;
        }
        const int64_t n = std::min(capacity - given, m_pieceLeft);
        if (m_file.read(buffer + given, n) != n) {
            m_readFailed = true;
            return -1;
        }
        given += n;
        m_offset += n;
        m_pieceLeft -= n;
        if (m_pieceLeft == 0 && m_pieceFull)
            m_onPiece();
    }
    return given;
}

bool PieceBody::rewind() {
    m_offset = 0;
    m_pieceLeft = 0;
    return m_file.seek(0);
}

namespace {
// How much of a download may wait in memory before the disk is asked to write it.
constexpr int64_t kWriteBehind = int64_t(4) * 1024 * 1024;
} // namespace

void BackgroundFlush::request(int fd) {
    std::unique_lock lock(m_mutex);
    if (m_running) {
        m_again = true; // what arrived meanwhile is flushed when the running flush ends
        return;
    }
    if (m_thread.joinable())
        m_thread.join(); // done already: it only says so under the lock, as its last step
    m_running = true;
    ++m_started;
    m_thread = std::thread([this, fd] {
        for (;;) {
            const bool flushed = ::fdatasync(fd) == 0;
            const int error = flushed ? 0 : errno;
            std::lock_guard done(m_mutex);
            ++m_finished;
            // The system reports a failed write-back once per open file: the commit's own
            // flush would not hear of it again.
            if (!flushed && !m_failed)
                m_errno = error;
            m_failed = m_failed || !flushed;
            if (!m_again) {
                m_running = false;
                m_idle.notify_all();
                return;
            }
            m_again = false;
            ++m_started;
        }
    });
}

void BackgroundFlush::wait() {
    std::unique_lock lock(m_mutex);
    m_again = false; // the caller flushes the rest itself, or drops the file
    m_idle.wait(lock, [this] { return !m_running; });
    if (m_thread.joinable())
        m_thread.join();
}

int BackgroundFlush::started() const {
    std::lock_guard lock(m_mutex);
    return m_started;
}

bool BackgroundFlush::failed() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

int BackgroundFlush::failedWith() const {
    std::lock_guard lock(m_mutex);
    return m_errno;
}

int BackgroundFlush::finished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

// Hands what arrived since the last range to the disk, and has what the disk wrote so far made
// durable in the background.
void FileSink::writeBehind() {
    errno = 0;
    if (!m_file.flush()) {
        fail(errno); // the next write or the commit ends the download
        return;
    }
#ifdef __linux__
    ::sync_file_range(m_file.handle(), m_handedToDisk, m_written - m_handedToDisk,
                      SYNC_FILE_RANGE_WRITE);
#endif
    m_handedToDisk = m_written;
    m_flush.request(m_file.handle());
}

// Notes the first reason the local file could not be written (a later failure is most often
// only a consequence of it): the system's error number of the call that failed, taken right
// after it with errno cleared before it, since the file device does not always keep the
// reason (a failed write of a save file says "Unknown error"); else what the device says.
void FileSink::fail(int systemError) {
    m_localFailure = true;
    if (m_failureReason.isEmpty())
        m_failureReason = systemError ? qt_error_string(systemError) : m_file.errorString();
}

FileSink::FileSink(const QString& fileName, int32_t chunkSize, std::function<void()> onPiece)
    : m_file(fileName), m_chunk(chunkSize), m_onPiece(std::move(onPiece)) {}

FileSink::~FileSink() {
    m_flush.wait();
}

bool FileSink::begin(int32_t status) {
    if (status != 200 && status != 201)
        return false;
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail(errno);
        return false;
    }
    m_accepted = true;
    return true;
}

bool FileSink::write(const char* data, int64_t size) {
    if (m_stop && m_stop->load())
        return false;
    errno = 0;
    if (m_file.write(data, size) != size) {
        fail(errno);
        return false;
    }
    m_written += size;
    if (m_written - m_handedToDisk >= kWriteBehind)
        writeBehind();
    m_inPiece += size;
    while (m_inPiece >= m_chunk) {
        m_inPiece -= m_chunk;
        m_onPiece();
    }
    return true;
}

bool FileSink::commit() {
    if (!m_accepted)
        return false;
    m_accepted = false;
    m_flush.wait();
    if (m_flush.failed()) {
        // The body may not be on the disk whole: it never takes the name.
        fail(m_flush.failedWith());
        m_file.cancelWriting();
        m_file.commit(); // a cancelled save file only removes its temporary file here
        return false;
    }
    errno = 0;
    if (!m_file.commit()) {
        fail(errno);
        return false;
    }
    return true;
}

void FileSink::discard() {
    m_flush.wait();
    if (m_file.isOpen())
        m_file.cancelWriting();
    if (m_file.isOpen())
        m_file.commit(); // a cancelled save file only removes its temporary file here
    m_accepted = false;
}
