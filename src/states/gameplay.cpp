#include "states/gameplay.h"

#include "bot.h"
#include "button_manager.h"
#include "camera_animator.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "math.h"
#include "player_manager.h"
#include "raylib.h"
#include "resource_manager.h"
#include "state_manager.h"

namespace tarvok::states::gameplay {

// ---------------------------------------------------------------- constants

namespace {

constexpr std::size_t slot1 = 0;
constexpr std::size_t slot2 = 1;

// The screen's texts: default font, left edge, one line every 30 pixels.
constexpr int text_x = 0;
constexpr int text_size = 20;
constexpr int first_line_y = 0;
constexpr int second_line_y = 30;
constexpr int third_line_y = 60;
constexpr Color text_color = BLUE;

}  // namespace

// ---------------------------------------------------------------- state

double time_since_round_start = 0.0;

// ---------------------------------------------------------------- helpers

namespace {

bool roundIsOver()
{
    // Exactly one player left alive; both dead is no game over.
    return player_manager::player1.isAlive() != player_manager::player2.isAlive();
}

void updatePlayers(double dt)
{
    // Taken before either player moves.
    const bool player1_playing = input_manager::players_joined[slot1] && player_manager::player1.isAlive();
    const bool player2_playing = input_manager::players_joined[slot2] && player_manager::player2.isAlive();

    if (player1_playing) player_manager::player1.update(dt);
    if (!player2_playing) return;
    if (player_manager::bot.active) {
        // Against the bot, player 2 waits for player 1; the bot thinks anyway,
        // and what it writes moves player 2 in the next frame.
        if (input_manager::players_joined[slot1]) player_manager::player2.update(dt);
        player_manager::bot.update();
    } else {
        player_manager::player2.update(dt);
    }
}

void drawHitOverlay()
{
    const Texture& texture = resource_manager::hit_overlay_texture.texture;
    // A render texture is stored upside down: the negative height flips it.
    const Rectangle source = math::rect(0.0f, 0.0f, static_cast<float>(texture.width),
                                        -static_cast<float>(texture.height));
    const Rectangle destination = math::rect(0.0f, 0.0f, static_cast<float>(GetScreenWidth()),
                                             static_cast<float>(GetScreenHeight()));
    BeginShaderMode(resource_manager::hit_overlay_shader);
    DrawTexturePro(texture, source, destination, math::v2::zero().toRaylib(), 0.0f, WHITE);
    EndShaderMode();
}

}  // namespace

// ---------------------------------------------------------------- public

void init()
{
    camera_animator::switchToGameplay();
    player_manager::hidePlayers();
    // The main menu had player 1 idling with its input off.
    player_manager::player1.disable_input = false;
    input_manager::kickPlayers();
}

void update(double dt)
{
    input_manager::handleInput();

    // The rest of this frame still runs; the pause screen takes over next frame.
    if (input_manager::isPauseKeyPressed()) state_manager::switchState(state_manager::GameState::pause);

    updatePlayers(dt);
    button_manager::checkButtonPreses(&player_manager::player1, &player_manager::player2);
    player_manager::clampPlayersToPlatforms();

    // Until both slots are joined, joined players may move but nothing else runs.
    if (!input_manager::allPlayersJoined()) return;

    laser_manager::updateLasers(dt);

    // Decided on the lives after this frame's hits.
    if (roundIsOver()) {
        if (input_manager::isRestartKeyPressed()) resetGame();
        return;
    }

    time_since_round_start += dt;
    button_manager::activationLoop(dt, time_since_round_start);
}

void resetGame()
{
    player_manager::hidePlayers();
    player_manager::resetPlayers();
    button_manager::reset();
    laser_manager::reset();
    if (player_manager::bot.active) {
        // The bot keeps slot 2: only player 1 joins again.
        player_manager::resetBot();
        input_manager::players_joined[slot1] = false;
    } else {
        input_manager::kickPlayers();
    }
    time_since_round_start = 0.0;
}

void draw()
{
    if (!input_manager::allPlayersJoined()) {
        drawWaitingToJoinText();
        return;
    }
    drawPlayerLives();
    if (roundIsOver()) DrawText("game over", text_x, third_line_y, text_size, text_color);
    // Over the texts.
    drawHitOverlay();
}

void drawWaitingToJoinText()
{
    if (!input_manager::players_joined[slot1]) DrawText("player 1: jump to join", text_x, first_line_y, text_size, text_color);
    if (!input_manager::players_joined[slot2]) DrawText("player 2: jump to join", text_x, second_line_y, text_size, text_color);
}

void drawPlayerLives()
{
    DrawText(TextFormat("player 1 lives: %d", player_manager::player1.lives), text_x, first_line_y, text_size,
             text_color);
    DrawText(TextFormat("player 2 lives: %d", player_manager::player2.lives), text_x, second_line_y, text_size,
             text_color);
}

}  // namespace tarvok::states::gameplay
