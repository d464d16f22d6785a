// What the loader fuzzers share: a window for the loaders that upload to the
// GPU, and a private working folder to put the input where the game reads it.
#pragma once

#include "raylib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tarvok::fuzz {

// The smallest window raylib will draw into; hidden, opened once for the run.
// Loading problems are what the game reports, and would flood the fuzzer's
// output: only errors are shown.
inline void openHiddenWindow()
{
    if (IsWindowReady()) return;
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "loader fuzzer");
    if (!IsWindowReady()) {
        std::fprintf(stderr, "loader fuzzer: no window (is there a display?)\n");
        std::abort();
    }
}

// The working directory for as long as it lives, the previous one after.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDir()
    {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
    }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// A fresh temporary folder for the game's relative asset paths. Work in it
// through enter() for one input at a time: libFuzzer reads and writes its
// corpus relative to the working directory between inputs.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string name = (std::filesystem::temp_directory_path() / "tarvok-loader-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("loader fuzzer: mkdtemp");
            std::abort();
        }
        path_ = name;
    }
    ~ScratchDir()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The folder as the working directory until the result goes.
    [[nodiscard]] WorkingDir enter() const { return WorkingDir(path_); }

    // Writes `size` bytes to `name` inside the folder (folders made as needed).
    void write(const std::filesystem::path& name, const std::uint8_t* data, std::size_t size) const
    {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::fprintf(stderr, "loader fuzzer: cannot write %s\n", file.c_str());
            std::abort();
        }
    }

    void remove(const std::filesystem::path& name) const
    {
        std::error_code error;
        std::filesystem::remove(path_ / name, error);
    }

private:
    std::filesystem::path path_;
};

// The run's one scratch folder, made on first use. It goes when the run ends
// normally (libFuzzer ends with exit()); after a crash it stays, input and all.
inline const ScratchDir& scratchDir()
{
    static const ScratchDir dir;
    return dir;
}

}  // namespace tarvok::fuzz
