/*
 * An HTTP/1.1 test server on a loopback port chosen by the system, served by one background
 * thread. In scripted mode it parses each request, records it under the mutex, and asks the
 * handler for a Reply. The Reply kind decides whether to answer normally, stall, drip, truncate,
 * close or reset. In relay mode it passes bytes unchanged to a target port. It follows the
 * requests as they pass, so a hold can freeze the link once the nth request of a method has
 * carried enough bytes. The constructor starts the thread, and the destructor stops it by setting
 * m_stop and joining.
 */
#include "tests/support/scriptserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// ASCII case-insensitive comparison, used for header names; texts of different lengths are never
// equal.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// send may write only part of the data, so the loop resumes from `done`. On an error it gives up
// silently. MSG_NOSIGNAL stops a closed peer from raising SIGPIPE.
void sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void resetAndClose(int fd) {
    // A linger time of zero makes close send a reset rather than a normal shutdown, so the client
    // sees the connection reset.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    // Any code not listed gets the generic phrase "Status"; the client only needs the number.
    default:
        return "Status";
    }
}

// Parses one request from the front of buffer; false while it is incomplete.
bool parseRequest(std::string& buffer, RecordedRequest& out) {
    // Nothing is parsed until the blank line that ends the headers has arrived; the body is
    // checked only after that.
    const size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    RecordedRequest request;
    size_t lineStart = 0;
    bool first = true;
    size_t length = 0;
    while (lineStart < end) {
        size_t lineEnd = buffer.find("\r\n", lineStart);
        const std::string line = buffer.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            // For "GET /a HTTP/1.1", a is 3 and b is 6, giving method "GET" and target "/a".
            const size_t a = line.find(' ');
            const size_t b = line.find(' ', a + 1);
            request.method = line.substr(0, a);
            request.target = line.substr(a + 1, b - a - 1);
            first = false;
            continue;
        }
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        // A line with no colon becomes a header with an empty value. Leading spaces of the value
        // are stripped; trailing ones are kept.
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (sameText(name, "Content-Length"))
            length = std::stoul(value);
        request.headers.emplace_back(std::move(name), std::move(value));
    }
    // When the body is incomplete, nothing is consumed, and the headers are parsed again on the
    // next call. With end at 40 and Content-Length 10, 54 bytes are needed.
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.substr(end + 4, length);
    // Only this request is removed, so a pipelined request behind it stays in the buffer for the
    // next call.
    buffer.erase(0, end + 4 + length);
    out = std::move(request);
    return true;
}

struct Connection {
    int fd = -1;
    int peer = -1; // relay: the connection to the target
    int number = 0;
    std::string buffer;
    // Relay: the request under way, as far as a hold needs it.
    std::string head;     // of the next request, until it is whole
    size_t bodyLeft = 0;  // of the current request's body
    std::string method;   // of the current request
    int64_t sent = 0;     // its body's bytes passed on
    int64_t answered = 0; // its answer's bytes passed on
    bool counted = false; // it reached a hold's bytes
};

// Follows the requests in what a relay passes on toward its target: their methods and bodies.
void followRequests(Connection& c, const char* data, size_t size) {
    // Body bytes are skipped in bulk and counted in `sent`. Header bytes are gathered one at a
    // time until a blank line closes the head.
    while (size > 0) {
        if (c.bodyLeft > 0) {
            const size_t taken = std::min(size, c.bodyLeft);
            c.bodyLeft -= taken;
            c.sent += int64_t(taken);
            data += taken;
            size -= taken;
            continue;
        }
        c.head.push_back(*data++);
        --size;
        if (c.head.size() < 4 || c.head.compare(c.head.size() - 4, 4, "\r\n\r\n") != 0)
            continue;
        c.method = c.head.substr(0, c.head.find(' '));
        c.bodyLeft = 0;
        size_t lineStart = c.head.find("\r\n") + 2;
        // The loop stops before the final empty line. A missing Content-Length leaves bodyLeft at
        // 0, so the next byte starts a new request.
        while (lineStart + 2 < c.head.size()) {
            const size_t lineEnd = c.head.find("\r\n", lineStart);
            const std::string line = c.head.substr(lineStart, lineEnd - lineStart);
            const size_t colon = line.find(':');
            if (colon != std::string::npos && sameText(line.substr(0, colon), "Content-Length"))
                c.bodyLeft = std::stoul(line.substr(colon + 1));
            lineStart = lineEnd + 2;
        }
        c.head.clear();
        // Each new request starts its byte counts from zero and may reach the hold once.
        c.sent = c.answered = 0;
        c.counted = false;
    }
}

} // namespace

// The first matching header wins, and names are compared without regard to case.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameText(key, name))
            return value;
    return std::nullopt;
}

Reply Reply::answer(int code, std::string body,
                    std::vector<std::pair<std::string, std::string>> headers) {
    Reply r;
    r.status = code;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

Reply Reply::proxyAuth() {
    return answer(407, "proxy credentials needed",
                  {{"Proxy-Authenticate", "Basic realm=\"scripted\""}});
}

Reply Reply::closeAfterBody() {
    Reply r;
    r.kind = Kind::CloseAfterBody;
    return r;
}

Reply Reply::reset() {
    Reply r;
    r.kind = Kind::Reset;
    return r;
}

Reply Reply::stall() {
    Reply r;
    r.kind = Kind::Stall;
    return r;
}

Reply Reply::truncated(std::string sent, int64_t announced) {
    Reply r;
    r.kind = Kind::TruncatedBody;
    r.body = std::move(sent);
    r.announced = announced;
    return r;
}

Reply Reply::drip(int code, std::string body, int bytes, int intervalMs) {
    Reply r = answer(code, std::move(body));
    r.kind = Kind::Drip;
    // At least one byte per chunk, so the drip loop always makes progress.
    r.dripBytes = std::max(1, bytes);
    r.dripIntervalMs = intervalMs;
    return r;
}

ScriptServer::ScriptServer(Handler handler) : ScriptServer(std::move(handler), 0) {}

ScriptServer ScriptServer::relay(uint16_t targetPort) {
    return ScriptServer(nullptr, targetPort);
}

std::unique_ptr<ScriptServer> ScriptServer::newRelay(uint16_t targetPort) {
    return std::unique_ptr<ScriptServer>(new ScriptServer(nullptr, targetPort));
}

ScriptServer::ScriptServer(Handler handler, uint16_t relayTo)
    : m_handler(std::move(handler)), m_relayTo(relayTo) {
    // The socket binds to port 0 so the system picks a free port, and getsockname then reads it
    // into m_port.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("scripted server: cannot listen on loopback");
    m_port = ntohs(address.sin_port);
    // The thread starts last, once the listener and port are ready for run().
    m_thread = std::thread([this] { run(); });
}

void ScriptServer::holdInBody(const std::string& method, int nth, int64_t bytes) {
    std::lock_guard lock(m_mutex);
    // The hold is armed with seen reset to 0. The relay freezes when the nth request of `method`
    // has carried at least `bytes`.
    m_hold = Hold{method, nth, bytes, 0};
}

void ScriptServer::release() {
    std::lock_guard lock(m_mutex);
    // Release disarms the hold, because nth returns to 0, and clearing m_holding lets run() resume
    // polling.
    m_hold = Hold{};
    m_holding = false;
}

ScriptServer::~ScriptServer() {
    // run() notices the flag within one 50 ms poll or 5 ms sleep. The listener is closed only
    // after the join, so it is never polled once closed.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::vector<RecordedRequest> ScriptServer::requests() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, since the server thread appends while tests read.
    return m_requests;
}

void ScriptServer::run() {
    std::map<int, Connection> open; // by client fd
    // Dropping a connection closes its relay peer too, so both ends of a relayed link go together.
    auto drop = [&](int fd) {
        auto it = open.find(fd);
        if (it == open.end())
            return;
        if (it->second.peer >= 0)
            ::close(it->second.peer);
        ::close(fd);
        open.erase(it);
    };
    while (!m_stop) {
        // While held, neither side is read, so socket buffers fill and both directions stall until
        // release.
        if (m_holding) {
            // The link is still: nothing is read, so nothing moves either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Slot 0 is always the listener; client and peer sockets follow.
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        for (const auto& [fd, c] : open) {
            fds.push_back({fd, POLLIN, 0});
            if (c.peer >= 0)
                fds.push_back({c.peer, POLLIN, 0});
        }
        // The 50 ms timeout lets the loop check m_stop even when no traffic arrives.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // Connections are numbered from 1 in the order they are accepted; the number tags
                // every request recorded on them.
                Connection c{fd, -1, ++m_connections, {}};
                if (m_relayTo) {
                    c.peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_in target{};
                    target.sin_family = AF_INET;
                    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    target.sin_port = htons(m_relayTo);
                    // If the target refuses, the client is closed at once and so sees its
                    // connection end.
                    if (::connect(c.peer, reinterpret_cast<sockaddr*>(&target), sizeof target)) {
                        ::close(c.peer);
                        ::close(fd);
                        continue;
                    }
                }
                open[fd] = std::move(c);
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Find the connection this descriptor belongs to (it may have been dropped).
            auto it = std::find_if(open.begin(), open.end(), [&](const auto& entry) {
                return entry.first == fds[i].fd || entry.second.peer == fds[i].fd;
            });
            if (it == open.end())
                continue;
            Connection& c = it->second;
            char chunk[65536];
            const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
            // End of stream or an error on either side drops the whole connection.
            if (n <= 0) {
                drop(c.fd);
                continue;
            }
            if (m_relayTo) {
                const bool toTarget = fds[i].fd == c.fd;
                sendAll(toTarget ? c.peer : c.fd, std::string(chunk, size_t(n)));
                if (toTarget)
                    followRequests(c, chunk, size_t(n));
                else
                    c.answered += n;
                {
                    std::lock_guard lock(m_mutex);
                    // A GET is measured by the answer bytes it downloads; any other method by the
                    // body bytes it uploads. After holdInBody("PUT", 2, 1000), the second PUT
                    // whose body passes 1000 bytes sets m_holding.
                    const int64_t carried = c.method == "GET" ? c.answered : c.sent;
                    if (m_hold.nth > 0 && !c.counted && c.method == m_hold.method &&
                        carried >= m_hold.bytes) {
                        c.counted = true;
                        if (++m_hold.seen == m_hold.nth)
                            m_holding = true;
                    }
                }
                // An optional pause after each relayed chunk slows the link for every connection,
                // since one thread serves them all.
                if (const int pause = m_relayPauseMs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                continue;
            }
            c.buffer.append(chunk, size_t(n));
            RecordedRequest request;
            bool closed = false;
            // Several pipelined requests in one buffer are answered in order until the buffer
            // holds no complete request.
            while (!closed && parseRequest(c.buffer, request)) {
                request.connection = c.number;
                int index;
                {
                    std::lock_guard lock(m_mutex);
                    index = int(m_requests.size());
                    m_requests.push_back(request);
                }
                // The handler runs outside the lock, and `index` is the request's position in the
                // recorded list.
                const Reply reply = m_handler(request, index);
                if (reply.kind == Reply::Kind::CloseAfterBody || reply.kind == Reply::Kind::Reset) {
                    const int fd = c.fd;
                    // Erasing the entry invalidates `c` and `it`, so the loop must stop here;
                    // `closed` and the break ensure that.
                    open.erase(it);
                    reply.kind == Reply::Kind::Reset ? resetAndClose(fd) : (void)::close(fd);
                    closed = true;
                    break;
                }
                // A stall sends no answer and leaves the connection open; any pipelined request
                // behind it is still handled.
                if (reply.kind == Reply::Kind::Stall)
                    continue;
                std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                                   reason(reply.status) + "\r\n";
                for (const auto& [name, value] : reply.headers)
                    head.append(name).append(": ").append(value).append("\r\n");
                // A truncated reply announces more than it sends. For truncated("abc", 10), the
                // header says 10 but only 3 bytes follow.
                const int64_t length = reply.kind == Reply::Kind::TruncatedBody
                                           ? reply.announced
                                           : int64_t(reply.body.size());
                // Content-Length is always added after the scripted headers.
                head += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
                if (reply.kind == Reply::Kind::Drip) {
                    sendAll(c.fd, head);
                    // Dripping blocks the server thread, so other connections wait until it ends
                    // or m_stop is set. A 10-byte body in 4-byte drips goes out as 4, 4 and 2.
                    for (size_t at = 0; at < reply.body.size() && !m_stop;) {
                        const size_t n = std::min(reply.body.size() - at, size_t(reply.dripBytes));
                        if (::send(c.fd, reply.body.data() + at, n, MSG_NOSIGNAL) <= 0)
                            break;
                        at += n;
                        std::this_thread::sleep_for(
                            std::chrono::milliseconds(reply.dripIntervalMs));
                    }
                    continue;
                }
                // A HEAD is answered with the length of the body it would have had, and no body.
                sendAll(c.fd, request.method == "HEAD" ? head : head + reply.body);
                // After the short body, a reset makes the client see the connection cut before the
                // announced length.
                if (reply.kind == Reply::Kind::TruncatedBody) {
                    const int fd = c.fd;
                    open.erase(it);
                    resetAndClose(fd);
                    closed = true;
                }
            }
        }
    }
    // On stop, every remaining client and relay peer is closed.
    for (auto& [fd, c] : open) {
        if (c.peer >= 0)
            ::close(c.peer);
        ::close(fd);
    }
}
