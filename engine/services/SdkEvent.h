#pragma once
// An event of an SDK stand-in: handlers are added and removed by id and fired by the SDK from
// its Tick only. Handlers added while the event fires wait for its next firing; handlers
// removed while it fires are skipped.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        handlers_.push_back({nextId_, std::move(handler)});
        return nextId_++;
    }
    void Remove(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->id == id) { handlers_.erase(it); return; }
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }

    // For the SDKs. The owner of the event must stay alive for the whole call: the SDKs hold a
    // strong reference to the ad while they fire its events.
    void Fire(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot)
            if (Contains(e.id)) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    bool Contains(int id) const {
        for (const Entry& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
