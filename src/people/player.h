#pragma once
// The player's trigger contacts, dispatched by the tag of the volume touched:
// the first row whose tag matches wins, and its receiver is looked up on the
// touched object or its parents. Tool boxes and bays are not here: the carrying
// stack reacts to those itself, for bots too.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/fields.h"

class Player : public ww::Component {
    WW_COMPONENT(Player, ww::Component)
public:
    struct Reaction {
        std::string tag;
        std::function<void(ww::Object& touched)> enter;
        std::function<void(ww::Object& touched)> exit;  // may be empty
    };
    // The table, in the order the tags are compared.
    static const std::vector<Reaction>& Reactions();
    // Receivers on the floors above (purchase spots, the office desk, the
    // doors) have their rows added by the program's start-up, once, before any
    // scene loads (app/player_reactions.h); their tags are their own, so the
    // order among them does not matter. Compared after the table. A row with a
    // tag already added replaces that one.
    static void AddReaction(Reaction reaction);
    static const std::vector<Reaction>& AddedReactions() { return _addedReactions; }

    void OnTriggerEnter(ww::Collider& other) override;
    void OnTriggerExit(ww::Collider& other) override;

private:
    static inline std::vector<Reaction> _addedReactions;
};
