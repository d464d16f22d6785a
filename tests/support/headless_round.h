// A round without a window: buttons, players and beams wired to entities held
// here instead of the pool (no models are loaded; each button gets one
// material of its own so its colour can be read back). Used by the unit tests
// and the benchmarks.
#pragma once

#include "bot.h"
#include "button_manager.h"
#include "input_manager.h"
#include "laser_manager.h"
#include "player_manager.h"
#include "random.h"
#include "states/gameplay.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvok::testing {

// The colour the button model's first material has here.
inline constexpr Color test_base_color{200, 60, 40, 90};
// raylib allocates this many maps per material.
inline constexpr std::size_t material_map_count = 12;

struct HeadlessRound {
    // Puts every module of a round back to its start, wired to this object's
    // entities, with the generator seeded from `seed`.
    void install(std::uint64_t seed)
    {
        random::prng.seed(seed);

        for (std::size_t i = 0; i < button_manager::button_count; ++i) {
            button_maps[i] = {};
            button_maps[i][MATERIAL_MAP_DIFFUSE].color = test_base_color;
            button_materials[i] = {};
            button_materials[i].maps = button_maps[i].data();
            button_entities[i] = {};
            button_entities[i].model.materialCount = 1;
            button_entities[i].model.materials = &button_materials[i];
            button_entities[i].position = button_manager::buttonPosition(i);
            button_manager::buttons[i] = button::Button::init(&button_entities[i], button_manager::onButtonPress,
                                                              i < 12 ? team::Team::blue : team::Team::red);
        }
        button_manager::reset();

        for (std::size_t i = 0; i < laser_manager::max_lasers; ++i) {
            laser_entities[i] = {};
            laser_entities[i].is_being_drawn = false;
            laser_manager::lasers[i] = {};
            laser_manager::lasers[i].entity = &laser_entities[i];
        }

        resetPlayer(player_manager::player1, 0, team::Team::blue, player_entities[0], player_manager::player1_spawn);
        resetPlayer(player_manager::player2, 1, team::Team::red, player_entities[1], player_manager::player2_spawn);
        player_manager::bot = {};

        input_manager::players_joined = {false, false};
        states::gameplay::time_since_round_start = 0.0;
    }

    static void resetPlayer(player::Player& player, std::int32_t index, team::Team team, entity::Entity& entity,
                            math::v3 position)
    {
        player = {};
        player.index = index;
        player.team = team;
        entity = {};
        entity.position = position;
        player.entity = &entity;
    }

    std::array<entity::Entity, button_manager::button_count> button_entities{};
    std::array<Material, button_manager::button_count> button_materials{};
    std::array<std::array<MaterialMap, material_map_count>, button_manager::button_count> button_maps{};
    std::array<entity::Entity, laser_manager::max_lasers> laser_entities{};
    std::array<entity::Entity, 2> player_entities{};
};

}  // namespace tarvok::testing
