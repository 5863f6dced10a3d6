#pragma once
// Plain multicast events. Subscribe returns a Subscription: the handler stays
// subscribed for as long as that handle lives (or until its Reset), so a
// listener holds its handles as members and its destruction unsubscribes it.
// Either side may go first: a handle whose event is gone does nothing when it
// dies.
//
// A handler may subscribe, unsubscribe (itself or others) or destroy things
// while the event is being raised: handlers removed during a raise are not
// called afterwards, handlers added during a raise are first called on the next
// raise. A handler may even free the event itself (its owner destroyed): the
// raise then stops.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ww {

using SubscriptionId = std::uint64_t;

namespace detail {

// What a handle knows of its event: the list it can take its handler out of.
// Shared between the event (owner) and its handles (weak).
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    virtual ~HandlerList() = default;
    virtual void Remove(SubscriptionId id) = 0;
    virtual bool Holds(SubscriptionId id) const = 0;
};

}  // namespace detail

// Move-only: one handle per subscription. A default-made or moved-from handle
// holds nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : _list(std::move(other._list)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _list = std::move(other._list);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now (the handler is not called again, even by a raise in
    // progress). Nothing happens if the event has gone.
    void Reset() {
        if (const std::shared_ptr<detail::HandlerList> list = _list.lock()) {
            list->Remove(_id);
        }
        _list.reset();
        _id = 0;
    }

    // Whether the handler is still subscribed to a living event.
    bool Active() const {
        const std::shared_ptr<detail::HandlerList> list = _list.lock();
        return list && list->Holds(_id);
    }

private:
    template <class... Args>
    friend class Event;

    Subscription(std::weak_ptr<detail::HandlerList> list, SubscriptionId id)
        : _list(std::move(list)), _id(id) {}

    std::weak_ptr<detail::HandlerList> _list;
    SubscriptionId _id = 0;
};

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

    // Keep the handle: the handler is unsubscribed when it dies.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        if (!_list) {
            _list = std::make_shared<List>();
        }
        const SubscriptionId id = ++_nextId;
        _list->slots.push_back({id, std::move(handler)});
        return Subscription(_list, id);
    }

    bool HasListeners() const { return ListenerCount() > 0; }

    int ListenerCount() const {
        int count = 0;
        if (_list) {
            for (const Slot& slot : _list->slots) {
                count += slot.id != 0 ? 1 : 0;
            }
        }
        return count;
    }

    void Raise(Args... args) {
        if (!_list) {
            return;
        }
        // Cleared by the destructor if a handler frees this event; an inner raise
        // passes that on to the raise it is nested in.
        bool alive = true;
        bool* const outer = _raiseAlive;
        _raiseAlive = &alive;
        List& list = *_list;
        ++list.raising;
        const std::size_t count = list.slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (list.slots[i].id == 0) {
                continue;
            }
            // Copy: the handler may unsubscribe itself and the slot may be reused.
            Handler handler = list.slots[i].handler;
            handler(args...);
            if (!alive) {
                if (outer) {
                    *outer = false;
                }
                return;
            }
        }
        _raiseAlive = outer;
        --list.raising;
        list.Compact();
    }

private:
    struct Slot {
        SubscriptionId id;  // 0 once unsubscribed
        Handler handler;
    };

    struct List final : detail::HandlerList {
        std::vector<Slot> slots;
        int raising = 0;  // raises in progress: slots are only marked, not erased

        void Remove(SubscriptionId id) override {
            for (Slot& slot : slots) {
                if (slot.id == id) {
                    slot.id = 0;
                }
            }
            Compact();
        }
        bool Holds(SubscriptionId id) const override {
            for (const Slot& slot : slots) {
                if (slot.id == id) {
                    return true;
                }
            }
            return false;
        }
        void Compact() {
            if (raising > 0) {
                return;
            }
            std::erase_if(slots, [](const Slot& slot) { return slot.id == 0; });
        }
    };

    std::shared_ptr<List> _list;  // made with the first subscription
    SubscriptionId _nextId = 0;
    bool* _raiseAlive = nullptr;  // the innermost raise in progress
};

}  // namespace ww
