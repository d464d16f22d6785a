// The computer player: walks player 2 to active red buttons and jumps when a
// beam comes close.
#pragma once

namespace tarvok::player { struct Player; }
namespace tarvok::button { struct Button; }

namespace tarvok::bot {

struct Bot {
    player::Player* player = nullptr;
    button::Button* target_button = nullptr;
    bool active = false;

    void update();
};

}  // namespace tarvok::bot
