#pragma once
// Weak references to scene objects and components. A reference reads as empty
// once its target has been destroyed (at the end of the frame it was destroyed
// in, or at once for an immediate destruction).

#include <memory>

namespace ww {

// Base of everything a Ref can point at: it carries the token whose expiry
// marks the target as gone.
class Tracked {
public:
    Tracked() : _life(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() = default;

    std::weak_ptr<char> LifeToken() const { return _life; }
    bool IsAlive() const { return _life != nullptr; }

protected:
    void Expire() { _life.reset(); }

private:
    std::shared_ptr<char> _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        _target = target;
        _life = target ? static_cast<const Tracked*>(target)->LifeToken() : std::weak_ptr<char>();
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _target = nullptr;
    std::weak_ptr<char> _life;
};

}  // namespace ww
