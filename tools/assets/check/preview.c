// Renders the generated models the way the game frames them, for a look by eye.
// Not part of the game build. From the repository root:
//   D=$HOME/.cache/tarvok-deps/raylib-6.0-glfw-3.4
//   cc -O1 tools/assets/check/preview.c -I$D/include $D/lib/libraylib.a $D/lib/libglfw3.a \
//      -lGL -lX11 -lm -lpthread -ldl -lrt -o /tmp/preview
//   xvfb-run -a -s "-screen 0 1920x1080x24" /tmp/preview /tmp/preview
// writes <prefix>-play.png, <prefix>-menu.png, <prefix>-close.png and <prefix>-gui.png
// (the menu view with the style file's controls; the font is taken from the deps cache if there).
#include "raylib.h"
#define RAYGUI_IMPLEMENTATION
#include "raygui.h"
#include <stdio.h>
#include <stdlib.h>

// Vertex shader that passes the world-space position and normal on to the fragment shader. It uses
// raylib's default attribute and uniform names, so LoadShaderFromMemory binds mvp, matModel and
// matNormal without extra lookups.
static const char *vs =
    "#version 330\n"
    "in vec3 vertexPosition; in vec3 vertexNormal; in vec2 vertexTexCoord;\n"
    "uniform mat4 mvp; uniform mat4 matModel; uniform mat4 matNormal;\n"
    "out vec3 fragNormal; out vec3 fragPos;\n"
    "void main(){ fragPos = vec3(matModel*vec4(vertexPosition,1.0));\n"
    "  fragNormal = normalize(vec3(matNormal*vec4(vertexNormal,0.0)));\n"
    "  gl_Position = mvp*vec4(vertexPosition,1.0); }\n";
// Plain Blinn-Phong with the shininess carried in the diffuse alpha, like the game's materials.
static const char *fs =
    "#version 330\n"
    "in vec3 fragNormal; in vec3 fragPos; out vec4 finalColor;\n"
    "uniform vec4 colDiffuse; uniform vec3 viewPos;\n"
    "void main(){ vec3 l = normalize(vec3(28.5,16.6,-22.14)); vec3 n = normalize(fragNormal);\n"
    "  vec3 v = normalize(viewPos - fragPos); vec3 h = normalize(l+v);\n"
    "  float shin = colDiffuse.a*1000.0; float d = max(dot(n,l),0.0);\n"
    "  float s = shin > 1.0 ? pow(max(dot(n,h),0.0), shin/4.0)*0.35 : 0.0;\n"
    "  vec3 c = colDiffuse.rgb*(0.45 + 0.65*d) + vec3(s)*step(0.0,d);\n"
    "  finalColor = vec4(pow(c, vec3(1.0)),1.0); }\n";

// Points every material of a model at the preview shader. It also packs each material's shininess
// into the diffuse alpha, which is where the fragment shader reads it back.
static void prepare(Model *m, Shader sh)
{
    for (int i = 0; i < m->materialCount; i++) {
        // The shininess is read from the normal map's value slot and scaled to a byte. For
        // example, 250 gives 250/1000*255 = 63.75, stored as 63. The shader then sees 63/255*1000
        // ≈ 247. The diffuse alpha is not used as opacity, because the shader always writes an
        // alpha of 1.
        float x = m->materials[i].maps[MATERIAL_MAP_NORMAL].value / 1000.0f * 255.0f;
        m->materials[i].maps[MATERIAL_MAP_DIFFUSE].color.a = (unsigned char)x;
        // All models share this one shader, so the viewPos uniform set once per frame lights every
        // model.
        m->materials[i].shader = sh;
    }
}

int main(int argc, char **argv)
{
    // Output names are built from this prefix, so with no argument the PNGs land in the working
    // directory as preview-*.png.
    const char *prefix = argc > 1 ? argv[1] : "preview";
    // The MSAA hint takes effect only if it is set before InitWindow creates the context.
    SetConfigFlags(FLAG_MSAA_4X_HINT);
    InitWindow(1280, 720, "preview");
    // Needs the GL context from InitWindow, and must exist before prepare() can attach it to the
    // models.
    Shader sh = LoadShaderFromMemory(vs, fs);
    int viewLoc = GetShaderLocation(sh, "viewPos");
    // Model paths are relative, so the program must be run from the repository root.
    Model ground = LoadModel("assets/models/grass.obj");
    Model tomato = LoadModel("assets/models/tomato.obj");
    // Each button is loaded separately so it owns its materials; recolouring buttons 3 and 17
    // below leaves the others untouched.
    Model buttons[24];
    // Twelve layout positions. The second twelve buttons reuse them, shifted 12 units along x.
    static const float bx[12] = {-8, -8, -8, -4, -4, -6, -4, -6, -6, -10, -2, -6};
    static const float bz[12] = {0, -2, 2, -2, 2, 2, 0, -2, -4, 0, 0, 4};
    for (int i = 0; i < 24; i++) { buttons[i] = LoadModel("assets/models/button.obj"); prepare(&buttons[i], sh); }
    prepare(&ground, sh); prepare(&tomato, sh);
    printf("ground: %d meshes %d materials; tomato: %d/%d; button: %d/%d\n", ground.meshCount, ground.materialCount,
           tomato.meshCount, tomato.materialCount, buttons[0].meshCount, buttons[0].materialCount);
    // Printed before buttons 3 and 17 are recoloured, so the alpha shows the packed shininess as
    // loaded.
    for (int i = 0; i < buttons[0].materialCount; i++) {
        Color c = buttons[0].materials[i].maps[MATERIAL_MAP_DIFFUSE].color;
        printf("button material %d: %d %d %d %d\n", i, c.r, c.g, c.b, c.a);
    }
    BoundingBox b = GetModelBoundingBox(tomato);
    printf("tomato box: %.3f %.3f %.3f .. %.3f %.3f %.3f\n", b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z);
    b = GetModelBoundingBox(buttons[0]);
    printf("button box: %.3f %.3f %.3f .. %.3f %.3f %.3f\n", b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z);
    // two buttons shown active, as the game paints them
    buttons[3].materials[0].maps[MATERIAL_MAP_DIFFUSE].color = (Color){130, 130, 130, 255};
    // Alpha 255 also gives these two the highest shininess the packing allows: 255/255*1000 =
    // 1000, so the specular exponent is 250.
    buttons[17].materials[0].maps[MATERIAL_MAP_DIFFUSE].color = (Color){130, 130, 130, 255};
    // A thin red bar 12 units long along z.
    Model laser = LoadModelFromMesh(GenMeshCube(0.2f, 0.2f, 12.0f));

    struct { const char *name; Camera3D cam; } views[3] = {
        {"play", {{0, 11.5f, 11.5f}, {0, 0, 0}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE}},
        {"menu", {{-6, 2.2f, 1.4f}, {-6, 0, -0.8f}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE}},
        {"close", {{-6, 0.9f, 1.6f}, {-6, 0.3f, 0}, {0, 1, 0}, 40, CAMERA_PERSPECTIVE}},
    };
    for (int v = 0; v < 3; v++) {
        // Draws the same scene three times and reads the screen only after the last EndDrawing.
        for (int frame = 0; frame < 3; frame++) {
            BeginDrawing();
            ClearBackground((Color){36, 152, 201, 255});
            BeginMode3D(views[v].cam);
            // The specular term depends on the eye position, so this uniform has to follow each
            // view's camera.
            SetShaderValue(sh, viewLoc, &views[v].cam.position, SHADER_UNIFORM_VEC3);
            DrawModel(ground, (Vector3){0, -0.05f, 0}, 1, WHITE);
            for (int i = 0; i < 24; i++) {
                // For example, i = 15 uses bx[3] + 12 = 8 and bz[3] = -2. Button 9 is drawn at y =
                // -0.08 instead of 0.1.
                float x = i < 12 ? bx[i] : bx[i - 12] + 12, z = bz[i % 12];
                DrawModel(buttons[i], (Vector3){x, i == 9 ? -0.08f : 0.1f, z}, 1, WHITE);
            }
            DrawModel(tomato, (Vector3){-6, 0, 0}, 1, WHITE);
            DrawModel(tomato, (Vector3){6, 0.8f, 0}, 1, WHITE);
            DrawModel(laser, (Vector3){4.5f, 0.25f, -0.5f}, 1, RED);
            EndMode3D();
            EndDrawing();
        }
        Image img = LoadImageFromScreen();
        ExportImage(img, TextFormat("%s-%s.png", prefix, views[v].name));
        UnloadImage(img);
    }
    // The menu view with the controls in each state, drawn with the style file.
    Font big = LoadFontEx(TextFormat("%s/.cache/tarvok-deps/fonts/gloria-hallelujah-5.3.0/GloriaHallelujah-Regular.ttf",
                                     getenv("HOME")), 128, NULL, 0);
    // Same font file at 128 and 64 pixels, for the title and the controls. If the file is absent,
    // raylib falls back to its default font.
    Font medium = LoadFontEx(TextFormat("%s/.cache/tarvok-deps/fonts/gloria-hallelujah-5.3.0/GloriaHallelujah-Regular.ttf",
                                        getenv("HOME")), 64, NULL, 0);
    GuiLoadStyle("assets/ui_theme.rgs");
    // Set after GuiLoadStyle so that loading the style does not overwrite it.
    GuiSetStyle(CHECKBOX, TEXT_PADDING, 20);
    for (int frame = 0; frame < 3; frame++) {
        BeginDrawing();
        ClearBackground((Color){36, 152, 201, 255});
        BeginMode3D(views[1].cam);
        SetShaderValue(sh, viewLoc, &views[1].cam.position, SHADER_UNIFORM_VEC3);
        DrawModel(ground, (Vector3){0, -0.05f, 0}, 1, WHITE);
        for (int i = 0; i < 12; i++) DrawModel(buttons[i], (Vector3){bx[i], 0.1f, bz[i]}, 1, WHITE);
        DrawModel(tomato, (Vector3){-6, 0, 0}, 1, WHITE);
        EndMode3D();
        // raygui style settings are global, so the text size and font are switched between the
        // title and the buttons.
        GuiSetStyle(DEFAULT, TEXT_SPACING, 3);
        GuiSetFont(big);
        GuiSetStyle(DEFAULT, TEXT_SIZE, 128);
        GuiSetStyle(LABEL, TEXT_ALIGNMENT, TEXT_ALIGN_CENTER);
        GuiLabel((Rectangle){0, 50, (float)GetScreenWidth(), 75}, "TARVOK");
        GuiSetFont(medium);
        GuiSetStyle(DEFAULT, TEXT_SIZE, 64);
        static const char *names[3] = {"PLAY", "SETTINGS", "EXIT"};
        for (int i = 0; i < 3; i++) {
            // States 0, 1 and 2 draw PLAY as normal, SETTINGS as focused and EXIT as pressed.
            GuiSetState(i);
            GuiButton((Rectangle){50, 250 + 100.0f * i, 250, 75}, names[i]);
        }
        static const char *checks[4] = {"FULLSCREEN", "VSYNC", "MUSIC", "SOUND EFFECTS"};
        for (int i = 0; i < 4; i++) {
            // Gives states 0, 1, 2, 0 for the four boxes; every box except VSYNC is drawn checked.
            GuiSetState(i < 3 ? i : 0);
            GuiCheckBox((Rectangle){700, 250 + 45.0f * i, 20, 20}, checks[i], i != 1);
        }
        // Resets the state so the bottom-bar controls draw in the normal state.
        GuiSetState(STATE_NORMAL);
        // A translucent strip from y 560 to the bottom of the 720-pixel window, behind RESUME.
        DrawRectangle(0, 560, GetScreenWidth(), 160, ColorAlpha(BLACK, 0.3f));
        GuiButton((Rectangle){700, 600, 250, 75}, "RESUME");
        GuiCheckBox((Rectangle){1000, 625, 20, 20}, "VSYNC", true);
        EndDrawing();
    }
    // Only the menu view with its controls is captured here, again after the third frame.
    Image shot = LoadImageFromScreen();
    ExportImage(shot, TextFormat("%s-gui.png", prefix));
    UnloadImage(shot);
    CloseWindow();
    return 0;
}
