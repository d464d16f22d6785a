// A throw-away working directory for tests. The game opens everything relative
// to the working directory (assets/ for reading, settings.cfg for writing), so a
// test that may write files runs inside one of these: it holds an `assets`
// symlink to the repository's assets and is removed again afterwards.
#pragma once

#include <filesystem>

namespace tarvok::test {

class ScopedWorkDir {
public:
    // Creates the directory and makes it the process's working directory.
    ScopedWorkDir();
    // Returns to the previous working directory and removes the directory
    // (set TARVOK_KEEP_TEST_DIRS=1 to keep it for a post-mortem).
    ~ScopedWorkDir();

    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The repository's assets directory (absolute).
std::filesystem::path sourceAssetsDir();

}  // namespace tarvok::test
