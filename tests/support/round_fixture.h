// GoogleTest fixture over a HeadlessRound: every test starts a fresh round.
#pragma once

#include "support/headless_round.h"

#include <gtest/gtest.h>

namespace tarvok::testing {

class RoundFixture : public ::testing::Test {
protected:
    void SetUp() override { round.install(0x7a4b0c5eu); }

    // Feet of the player at `feet`.
    static void place(player::Player& player, math::v3 feet) { player.entity->position = feet; }

    static Color colorOf(const button::Button& button)
    {
        return button.entity->model.materials[0].maps[MATERIAL_MAP_DIFFUSE].color;
    }

    static int aliveLasers()
    {
        int n = 0;
        for (const laser::Laser& laser : laser_manager::lasers) n += laser.alive ? 1 : 0;
        return n;
    }

    HeadlessRound round;
    // The button entities live in the round; tests reach them by index.
    std::array<entity::Entity, button_manager::button_count>& button_entities = round.button_entities;
};

inline bool sameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace tarvok::testing
