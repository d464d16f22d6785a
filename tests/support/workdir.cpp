/*
 * Gives each test a working directory of its own. The constructor makes a uniquely named directory
 * under the system temp directory with mkdtemp, links the repository's assets into it and moves
 * the process into it. The destructor moves back first and then deletes the directory, unless
 * TARVOK_KEEP_TEST_DIRS is set to something other than empty or "0".
 */
#include "support/workdir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

#ifndef TARVOK_SOURCE_DIR
#error "TARVOK_SOURCE_DIR must name the repository root (set by CMake)"
#endif

namespace tarvok::test {

namespace fs = std::filesystem;

fs::path sourceAssetsDir()
{
    return fs::path(TARVOK_SOURCE_DIR) / "assets";
}

ScopedWorkDir::ScopedWorkDir() : previous_(fs::current_path())
{
    std::string pattern = (fs::temp_directory_path() / "tarvok-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of pattern's own buffer, so path_ gets the name it actually
    // created. Without a directory no test can go on, so a failure aborts.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("tarvok test: mkdtemp");
        std::abort();
    }
    path_ = pattern;
    fs::create_directory_symlink(sourceAssetsDir(), path_ / "assets");
    fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    const char* keep = std::getenv("TARVOK_KEEP_TEST_DIRS");
    if (keep != nullptr && *keep != '\0' && *keep != '0') {
        std::fprintf(stderr, "tarvok test: kept %s\n", path_.c_str());
        return;
    }
    // remove_all does not follow the assets symlink.
    fs::remove_all(path_, ignored);
}

}  // namespace tarvok::test
