// The temp working directory that tests which write files run in.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/workdir.h"

namespace tarvok::test {
namespace {

namespace fs = std::filesystem;

TEST(ScopedWorkDir, WritesLandInATempDirThatIsRemovedAfterwards)
{
    const fs::path before = fs::current_path();
    fs::path dir;
    {
        ScopedWorkDir workdir;
        dir = workdir.path();
        EXPECT_EQ(fs::current_path(), dir);
        EXPECT_EQ(fs::canonical("assets"), fs::canonical(sourceAssetsDir()));
        std::ofstream("settings.cfg") << "vsync=true\n";
        EXPECT_TRUE(fs::exists(dir / "settings.cfg"));
    }
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(fs::exists(dir));
    // Removing the directory must not have followed the symlink.
    EXPECT_TRUE(fs::is_directory(sourceAssetsDir()));
}

}  // namespace
}  // namespace tarvok::test
