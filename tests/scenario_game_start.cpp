// The whole game starts, runs and shuts down inside the scenario driver.
#include <filesystem>

#include <gtest/gtest.h>

#include "raylib.h"

#include "support/driver.h"

namespace tarvok::test {
namespace {

TEST(GameStart, RunsFramesInItsOwnWorkingDirectory)
{
    const auto repo_dir = std::filesystem::current_path();
    {
        Driver driver;
        EXPECT_EQ(GetScreenWidth(), 1280);
        EXPECT_EQ(GetScreenHeight(), 720);
        driver.run(30);
        driver.tapKey(KEY_ESCAPE);
        driver.run(5);
        EXPECT_FALSE(WindowShouldClose());
        EXPECT_EQ(std::filesystem::current_path(), driver.workDir());
    }
    EXPECT_EQ(std::filesystem::current_path(), repo_dir);
}

}  // namespace
}  // namespace tarvok::test
