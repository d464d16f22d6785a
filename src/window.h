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

// One side of the window after leaving full screen: the settings' side when
// it is at least 1 pixel and fits the monitor, otherwise the built-in one.
int windowedSide(int wanted_px, int monitor_px, int built_in_px);

}  // namespace tarvok::window
