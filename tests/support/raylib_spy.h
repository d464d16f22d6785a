// Listens in on a few raylib calls that leave no trace a test could read: the
// frame cap and the sounds made for playback. The test executables link with
// --wrap for them; every call still reaches raylib.
#pragma once

#include <optional>
#include <vector>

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

void reset();

}  // namespace tarvok::test::spy
