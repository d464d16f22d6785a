// The window, the audio device and the frame loop.
#pragma once

namespace tarvok::window {

extern bool should_close;

void init();
bool shouldClose();
void update();
void deinit();
void toggleVsync(bool enable);
void toggleFullscreen();
void close();

// The frame's time step: frame time times game speed, capped at 0.15 s.
double frameStep(double frame_time, double game_speed);

}  // namespace tarvok::window
