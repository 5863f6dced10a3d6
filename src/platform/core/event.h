#pragma once
// Plain multicast events. A handler may subscribe, unsubscribe (itself or
// others) or destroy things while the event is being raised: handlers removed
// during a raise are not called afterwards, handlers added during a raise are
// first called on the next raise. A handler may even free the event itself (its
// owner destroyed): the raise then stops.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ww {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        // Freed by one of its own handlers (the owner was destroyed): tell the raise.
        if (_raiseAlive) {
            *_raiseAlive = false;
        }
    }

    // owner identifies the listener so that it can unsubscribe all its handlers at once.
    SubscriptionId Subscribe(const void* owner, Handler handler) {
        const SubscriptionId id = ++_nextId;
        _slots.push_back({id, owner, std::move(handler)});
        return id;
    }
    SubscriptionId Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }

    void Unsubscribe(SubscriptionId id) {
        for (Slot& slot : _slots) {
            if (slot.id == id) {
                slot.id = 0;
            }
        }
        Compact();
    }

    void UnsubscribeAll(const void* owner) {
        for (Slot& slot : _slots) {
            if (slot.owner == owner) {
                slot.id = 0;
            }
        }
        Compact();
    }

    void Clear() {
        for (Slot& slot : _slots) {
            slot.id = 0;
        }
        Compact();
    }

    bool HasListeners() const {
        for (const Slot& slot : _slots) {
            if (slot.id != 0) {
                return true;
            }
        }
        return false;
    }

    int ListenerCount() const {
        int count = 0;
        for (const Slot& slot : _slots) {
            count += slot.id != 0 ? 1 : 0;
        }
        return count;
    }

    void Raise(Args... args) {
        // Cleared by the destructor if a handler frees this event; an inner raise
        // passes that on to the raise it is nested in.
        bool alive = true;
        bool* const outer = _raiseAlive;
        _raiseAlive = &alive;
        ++_raising;
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_slots[i].id == 0) {
                continue;
            }
            // Copy: the handler may unsubscribe itself and the slot may be reused.
            Handler handler = _slots[i].handler;
            handler(args...);
            if (!alive) {
                if (outer) {
                    *outer = false;
                }
                return;
            }
        }
        _raiseAlive = outer;
        --_raising;
        Compact();
    }

private:
    struct Slot {
        SubscriptionId id;
        const void* owner;
        Handler handler;
    };

    void Compact() {
        if (_raising > 0) {
            return;
        }
        std::erase_if(_slots, [](const Slot& slot) { return slot.id == 0; });
    }

    std::vector<Slot> _slots;
    SubscriptionId _nextId = 0;
    int _raising = 0;
    bool* _raiseAlive = nullptr;  // the innermost raise in progress
};

}  // namespace ww
