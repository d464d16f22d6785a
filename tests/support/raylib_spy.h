// Listens in on a few calls that leave no trace a test could read: the frame
// cap, the sounds made for playback, the texts and textures drawn, and the
// footsteps the players ask for. The test executables link with --wrap for
// them; every call still reaches raylib or the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "raylib.h"

namespace tarvok::test::spy {

// Every SetTargetFPS argument since the last reset, in call order.
const std::vector<int>& targetFpsCalls();

// What GetMonitorRefreshRate answers from now on (Xvfb reports 0, which would
// make a capped and an uncapped frame rate look alike); nullopt asks raylib.
void fakeMonitorRefreshRate(std::optional<int> hz);

// How many sounds were made from a wave with the same samples as the given
// file since the last reset (one per playback the game started).
int soundPlays(const char* wav_path);
// Sounds made from any wave since the last reset.
int allSoundPlays();

// The flag of every audio_manager::playStepSound call since the last reset.
const std::vector<bool>& stepSoundFlags();

// DrawText and DrawTexturePro calls are kept only while recording is on (off
// at start): raylib draws every glyph through DrawTexturePro, and frames that
// must not allocate are drawn with the spy linked in.
void recordDraws(bool on);

struct DrawnText {
    std::string text;
    int x, y, size;
    Color color;
};
// DrawText calls since the last reset (raylib's own, such as DrawFPS, do not
// pass through the wrap).
const std::vector<DrawnText>& textsDrawn();

struct TextureDraw {
    unsigned int texture_id;
    Rectangle source, destination;
    Vector2 origin;
    float rotation;
    Color tint;
};
// DrawTexturePro calls since the last reset, glyphs of raylib's texts included.
const std::vector<TextureDraw>& textureDraws();

void reset();

}  // namespace tarvok::test::spy
