#pragma once
// A note kept per scene object (a time to leave it alone, the price last seen on
// it). Keyed by the object's address for a quick look-up, but each note also holds
// a reference to its object: once the object is destroyed the note reads as
// absent, so a new object that happens to be made at the same address starts
// with no note, whatever the heap's layout.

#include <algorithm>
#include <iterator>
#include <map>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ww {

template <class V>
class ObjectMemo {
public:
    // The note on this object, or nullptr when there is none.
    const V* Find(const Object* object) const {
        const auto found = _notes.find(object);
        if (found == _notes.end() || found->second.owner.Get() != object) {
            return nullptr;
        }
        return &found->second.value;
    }

    // The note on this object, made with the given value when there is none.
    V& At(const Object* object, const V& fresh = V()) {
        if (_notes.size() >= _pruneAt) {
            ForgetTheDead();
        }
        Note& note = _notes[object];
        if (note.owner.Get() != object) {
            note = Note{Ref<const Object>(object), fresh};
        }
        return note.value;
    }

    void Set(const Object* object, const V& value) { At(object) = value; }
    void Clear() { _notes.clear(); }

private:
    struct Note {
        Ref<const Object> owner;
        V value{};
    };
    // Notes on destroyed objects are dropped now and then, so a long run's memo
    // stays the size of what is alive.
    void ForgetTheDead() {
        for (auto it = _notes.begin(); it != _notes.end();) {
            it = it->second.owner ? std::next(it) : _notes.erase(it);
        }
        _pruneAt = std::max<std::size_t>(64, 2 * _notes.size());
    }

    std::map<const Object*, Note> _notes;
    std::size_t _pruneAt = 64;
};

}  // namespace ww
