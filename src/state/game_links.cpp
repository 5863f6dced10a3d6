#include "state/game_links.h"

namespace GameLinks {
namespace {

IMoneyHud* gHud = nullptr;
IPlayerLocator* gPlayer = nullptr;

}  // namespace

IMoneyHud* MoneyHud() {
    return gHud;
}
void SetMoneyHud(IMoneyHud* hud) {
    gHud = hud;
}
void ClearMoneyHud(const IMoneyHud* hud) {
    if (gHud == hud) {
        gHud = nullptr;
    }
}

IPlayerLocator* Player() {
    return gPlayer;
}
void SetPlayer(IPlayerLocator* player) {
    gPlayer = player;
}
void ClearPlayer(const IPlayerLocator* player) {
    if (gPlayer == player) {
        gPlayer = nullptr;
    }
}

}  // namespace GameLinks
