// Soak: the bot against an idle player 1, round after round, for more than
// 100,000 frames of the whole game update, under AddressSanitizer,
// LeakSanitizer and UndefinedBehaviorSanitizer (this executable exists only in
// the sanitizer build, which make soak links against GLFW and raylib built with
// the same sanitizers). Only every Nth frame is drawn, to stay quick on a
// software renderer.
#include "support/driver.h"

#include "entity_manager.h"
#include "game.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "particle_system.h"
#include "player_manager.h"
#include "state_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

// From the sanitizer runtime (gcc ships no header for it): bytes the program
// has allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace tarvok::test {
namespace {

constexpr int soak_frames = 100'000;
constexpr int draw_every = 500;  // frames
constexpr int warm_up_frames = 20'000;  // by then every pool and cache has been used
constexpr std::size_t allowed_heap_growth = 256 * 1024;  // bytes

using player_manager::player1;
using player_manager::player2;

// Entities hidden at shutdown keep their models (the game releases only what
// is drawn then); release them here so that LeakSanitizer sees nothing else.
void releaseHiddenModels()
{
    for (std::size_t i = 0; i < entity_manager::pool_size; ++i) {
        entity::Entity& entity = *entity_manager::pool[i];
        if (!entity.is_being_drawn) entity.unload_model();
    }
}

// The GL driver is unloaded when the window closes, before LeakSanitizer
// reports; what it keeps until then would show up as leaks from an unknown
// module that no suppression can name. Pinning it keeps its name in reports.
void pinGlDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

Hooks soakHooks()
{
    Hooks hooks;
    hooks.open = [] {
        openPlainWindow();
        ui::init();
        game::init();
        pinGlDrivers();
    };
    hooks.update = [](double dt) { game::update(dt); };
    hooks.draw = [] { game::draw(); };
    hooks.close = [] {
        game::deinit();
        releaseHiddenModels();
        closePlainWindow();
    };
    return hooks;
}

bool gameOver()
{
    return input_manager::allPlayersJoined() && player1.isAlive() != player2.isAlive();
}

void checkInvariants(int frame)
{
    ASSERT_GE(player1.lives, 0) << "frame " << frame;
    ASSERT_LE(player1.lives, 3) << "frame " << frame;
    ASSERT_GE(player2.lives, 0) << "frame " << frame;
    ASSERT_LE(player2.lives, 3) << "frame " << frame;
    ASSERT_EQ(entity_manager::pool_size, 47u);
    const math::v3 p1 = player1.entity->position;
    const math::v3 p2 = player2.entity->position;
    ASSERT_TRUE(p1.x >= -12.25 && p1.x <= -0.75 && p1.z >= -6.25 && p1.z <= 5.25) << "frame " << frame;
    ASSERT_TRUE(p2.x >= 0.75 && p2.x <= 12.25 && p2.z >= -6.25 && p2.z <= 5.25) << "frame " << frame;
    ASSERT_GE(p2.y, 0.0);
}

TEST(Soak, BotAgainstIdlePlayerWithRestarts)
{
    Driver driver(soakHooks());
    states::main_menu::onBotClick();

    int frame = 0;
    int restarts = 0;
    int via_menu = 0;
    int hits_taken = 0;
    int last_lives = player1.lives;
    std::size_t heap_after_warm_up = 0;

    // A key is pressed in a drawn frame and released in the next drawn one:
    // raylib only advances its key edges at the end of a drawn frame.
    auto tap = [&](int key) {
        driver.tapKey(key);
        driver.step();
        driver.step();
        frame += 2;
    };

    while (frame < soak_frames) {
        if (state_manager::current_state == state_manager::GameState::gameplay && !input_manager::players_joined[0]) {
            tap(KEY_SPACE);
        } else if (gameOver()) {
            ++restarts;
            if (restarts % 5 == 0) {
                // Now and then leave through the pause screen and start a new bot game.
                state_manager::switchState(state_manager::GameState::pause);
                state_manager::switchState(state_manager::GameState::main_menu);
                driver.step();
                ++frame;
                states::main_menu::onBotClick();
                ++via_menu;
            } else {
                tap(KEY_R);
            }
            last_lives = player1.lives;
        } else if (frame % draw_every == 0) {
            driver.step();
            ++frame;
        } else {
            game::update(Driver::kFrameSeconds);
            ++frame;
        }

        if (player1.lives < last_lives) hits_taken += last_lives - player1.lives;
        last_lives = player1.lives;
        checkInvariants(frame);
        if (::testing::Test::HasFatalFailure()) return;
        if (heap_after_warm_up == 0 && frame >= warm_up_frames)
            heap_after_warm_up = __sanitizer_get_current_allocated_bytes();
    }

    const std::size_t heap_at_end = __sanitizer_get_current_allocated_bytes();
    std::printf("soak: %d frames, %d restarts (%d through the main menu), %d hits on player 1, heap %zu -> %zu bytes\n",
                frame, restarts, via_menu, hits_taken, heap_after_warm_up, heap_at_end);
    EXPECT_GE(restarts, 20);
    EXPECT_GE(hits_taken, 3 * restarts);
    EXPECT_LE(heap_at_end, heap_after_warm_up + allowed_heap_growth) << "the heap grows during play";
}

}  // namespace
}  // namespace tarvok::test
