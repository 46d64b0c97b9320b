#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A loopback HTTP server that answers from a script, for the cases a real server will not
// produce on demand (a chosen status to any verb, a connection closed after the body, a reset in
// the middle of a body), and that records every request it reads. It also serves as a stand-in
// proxy: absolute-form targets are recorded as they come. A HEAD gets its reply's status and
// headers, the body's length included, without the body. Runs on its own thread until it is
// destroyed.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int connection = 0; // which accepted connection carried it, from 1

    // The value of a header (name compared without case), if present.
    std::optional<std::string> header(const std::string& name) const;
};

struct Reply {
    enum class Kind { Respond, CloseAfterBody, Reset, TruncatedBody, Stall, Drip };
    Kind kind = Kind::Respond;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int64_t announced = -1; // TruncatedBody: the Content-Length announced, more than body
    int dripBytes = 0;      // Drip: bytes sent at a time
    int dripIntervalMs = 0; // Drip: pause between two sends

    static Reply answer(int code, std::string body = {},
                        std::vector<std::pair<std::string, std::string>> headers = {});
    // 407 with a Basic challenge, as a proxy sends it.
    static Reply proxyAuth();
    // Reads the whole request, then closes the connection without a word.
    static Reply closeAfterBody();
    // Reads the whole request, then resets the connection.
    static Reply reset();
    // Reads the whole request and never answers (the connection stays open).
    static Reply stall();
    // Answers 200 announcing `announced` bytes, sends `sent`, then resets the connection.
    static Reply truncated(std::string sent, int64_t announced);
    // Answers `code` announcing the whole body, then sends it `bytes` at a time with a pause of
    // `intervalMs` after each, until it is sent, the client leaves or the server ends. The
    // server answers nothing else meanwhile.
    static Reply drip(int code, std::string body, int bytes, int intervalMs);
};

class ScriptServer {
public:
    // handler(request, n) gives the reply to the n-th request (from 0).
    using Handler = std::function<Reply(const RecordedRequest&, int)>;
    explicit ScriptServer(Handler handler);
    // A plain TCP relay to 127.0.0.1:targetPort that counts the connections it carries.
    static ScriptServer relay(uint16_t targetPort);
    static std::unique_ptr<ScriptServer> newRelay(uint16_t targetPort);
    // A relay pauses this long after each block (at most 64 KiB) it passes on: a slow link.
    void setRelayPause(int ms) { m_relayPauseMs = ms; }
    // A relay stops passing anything on, on every connection, once the `nth` request of
    // `method` whose body has carried `bytes` gets there (the request's body for a PUT, the
    // answer's for a GET): a link that falls still in the middle of that body, whatever the
    // machine's pace. holding() tells when it does; release() lets everything through again.
    void holdInBody(const std::string& method, int nth, int64_t bytes);
    bool holding() const { return m_holding; }
    void release();
    ~ScriptServer();
    ScriptServer(ScriptServer&&) = delete;

    uint16_t port() const { return m_port; }
    std::vector<RecordedRequest> requests() const;
    int connections() const { return m_connections; }

private:
    ScriptServer(Handler handler, uint16_t relayTo);
    void run();

    Handler m_handler;
    uint16_t m_relayTo = 0;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_relayPauseMs{0};
    struct Hold {
        std::string method;
        int nth = 0;
        int64_t bytes = 0;
        int seen = 0;
    };
    Hold m_hold; // under m_mutex
    std::atomic<bool> m_holding{false};
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    std::thread m_thread;
};
