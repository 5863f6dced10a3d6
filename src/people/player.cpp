/*
 * Turns the player's trigger contacts into calls on the thing touched. Enter and exit each look
 * the volume's tag up afresh, first in the fixed table and then in the added rows, and run the
 * matching row's function. That function searches upward from the volume for the component to
 * call, and a volume whose tag has no row is ignored.
 */
#include "people/player.h"

#include <utility>

#include "payments/cash.h"
#include "payments/money.h"
#include "payments/passive_box.h"
#include "platform/physics/collider.h"

WW_DEFINE_COMPONENT(Player)

namespace {

// The result points into one of the two vectors, so it must not be kept across AddReaction, which
// may move the added rows.
const Player::Reaction* FindReaction(const ww::Object& touched) {
    for (const Player::Reaction& reaction : Player::Reactions()) {
        if (touched.CompareTag(reaction.tag)) {
            return &reaction;
        }
    }
    // A row added under a tag of the fixed table, such as "Cash", is never reached.
    for (const Player::Reaction& reaction : Player::AddedReactions()) {
        if (touched.CompareTag(reaction.tag)) {
            return &reaction;
        }
    }
    return nullptr;
}

// The receiver of a touched volume: on it or on an object above it.
template <class T>
void OnReceiver(ww::Object& touched, void (T::*call)()) {
    if (T* receiver = touched.GetComponentInParent<T>()) {
        (receiver->*call)();
    }
}

}  // namespace

// The receivers on the floors below (the money, the cash desk, the passive boxes)
// have their rows here; those above add theirs (AddReaction).
const std::vector<Player::Reaction>& Player::Reactions() {
    static const std::vector<Reaction> reactions = {
        {"Suitcase", [](ww::Object& touched) { OnReceiver(touched, &Suitcase::Take); }, {}},
        {"Cash", [](ww::Object& touched) { OnReceiver(touched, &Cash::PlayerActivate); },
         [](ww::Object& touched) { OnReceiver(touched, &Cash::PlayerDeactivate); }},
        {"CashMoney", [](ww::Object& touched) { OnReceiver(touched, &Cash::PlayerStartTakeMoney); },
         [](ww::Object& touched) { OnReceiver(touched, &Cash::PlayerStopTakeMoney); }},
        {"PassiveBox", [](ww::Object& touched) { OnReceiver(touched, &PassiveBox::Activate); },
         [](ww::Object& touched) { OnReceiver(touched, &PassiveBox::Deactivate); }},
    };
    return reactions;
}

void Player::AddReaction(Reaction reaction) {
    for (Reaction& added : _addedReactions) {
        if (added.tag == reaction.tag) {
            // Replaced in place, so the row keeps its position in the comparison order.
            added = std::move(reaction);
            return;
        }
    }
    _addedReactions.push_back(std::move(reaction));
}

void Player::OnTriggerEnter(ww::Collider& other) {
    if (const Reaction* reaction = FindReaction(other.GetObject())) {
        // Called without a check, so each row needs an enter function.
        reaction->enter(other.GetObject());
    }
}

void Player::OnTriggerExit(ww::Collider& other) {
    const Reaction* reaction = FindReaction(other.GetObject());
    // The Suitcase row has no exit, and calling an empty std::function throws.
    if (reaction && reaction->exit) {
        reaction->exit(other.GetObject());
    }
}
