// Where a world point lands in the window, seen through a camera of the game.
#pragma once

#include "graphics.h"
#include "raylib.h"
#include "raymath.h"

namespace tarvok::test {

struct PixelPosition {
    int x;
    int y;
};

inline PixelPosition worldToPixel(const graphics::struct_CCamera& camera, Vector3 world, int width, int height)
{
    const Matrix m = MatrixMultiply(camera.view, camera.projection);
    const float w = m.m3 * world.x + m.m7 * world.y + m.m11 * world.z + m.m15;
    const Vector3 ndc = Vector3Scale(Vector3Transform(world, m), 1.0f / w);
    return {static_cast<int>((ndc.x + 1.0f) / 2.0f * static_cast<float>(width)),
            static_cast<int>((1.0f - ndc.y) / 2.0f * static_cast<float>(height))};
}

}  // namespace tarvok::test
