#pragma once

#include <functional>
#include <utility>
#include <vector>

// A part's event as the parts built after it follow it: each follower connects a handler once,
// from its own constructor, and the handlers run in connection order, synchronously, inside
// whatever trap the raiser is in (an error of a handler ends the raiser's step as its own
// would).
template <class... Args> class Notifier {
public:
    void connect(std::function<void(Args...)> handler) { m_handlers.push_back(std::move(handler)); }
    bool connected() const { return !m_handlers.empty(); }
    void operator()(Args... args) const {
        for (const auto& handler : m_handlers)
            handler(args...);
    }

private:
    std::vector<std::function<void(Args...)>> m_handlers;
};
