/*
 * Tests the settings text format and the load and save functions that put it on disk. Pure tests
 * run parse, format, parseInt32 and parseFloat64 on strings built from default_file with withLine.
 * TempDir tests get a fresh folder and a settings.cfg path, read and write its raw bytes, and
 * check that no ".tmp-" files are left behind. The POSIX-only tests plant links, FIFOs,
 * directories and file modes before a save or load, run saves as an unprivileged user, and put a
 * two-second limit on loads that might block. Other tests inject allocation failures and count
 * open descriptors to follow every error path of a load.
 */
#include "settings_manager.h"
#include "support/alloc_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace settings = tarvok::settings_manager;
using tarvok::Expected;
using settings::GameSettings;
using settings::SettingsError;

namespace {

// The exact text format(GameSettings{}) produces with '\n' line ends; withLine edits it line by
// line. The default speed 1.0 is written as "1e0".
const std::string default_file =
    "screen_width=1280\n"
    "screen_height=720\n"
    "fullscreen=false\n"
    "vsync=true\n"
    "enable_music=true\n"
    "enable_sound_effects=true\n"
    "game_speed=1e0\n";

// The bytes the settings file holds on this platform for text given with line
// feeds: Windows ends every line with a carriage return and a line feed.
std::string written(const std::string& text)
{
#if defined(_WIN32)
    std::string out;
    // Every '\n' becomes "\r\n"; other bytes are copied as they are.
    for (char c : text) out += (c == '\n') ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

// The default file with one line replaced (or dropped when value is null).
std::string withLine(const std::string& key, const char* value)
{
    std::istringstream in(default_file);
    std::string line, out;
    while (std::getline(in, line)) {
        // rfind(..., 0) == 0 is a prefix test, so only lines starting with "key=" match. Every
        // matching line is replaced or dropped. For example, withLine("vsync", nullptr) removes
        // the vsync line, which is how the missing_key case is built.
        if (line.rfind(key + "=", 0) == 0) {
            if (value) out += key + "=" + value + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, named after the test, and removing it first clears
        // anything left by an earlier run that was killed.
        dir_ = std::filesystem::temp_directory_path() / ("tarvok-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "settings.cfg").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string read() const
    {
        std::ifstream in(path_, std::ios::binary);
        // Binary mode keeps "\r\n" bytes as they are on Windows, so comparisons see exactly what a
        // save wrote.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream is flushed and closed at the end of this full expression, before the
    // code under test opens the file.
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

    // Names in the folder that a save left behind besides settings.cfg.
    std::vector<std::string> tempFiles() const
    {
        std::vector<std::string> found;
        // The walk is recursive, so leftovers next to a link target in a subfolder such as
        // dotfiles/ are found too.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path().string());
        return found;
    }

    std::filesystem::path dir_;
    std::string path_;
};

namespace fs = std::filesystem;

}  // namespace

TEST(Settings, DefaultsFormatAsTheSevenLines)
{
    // format writes the platform's line ends, while parse is given plain '\n' text that reads on
    // every platform.
    EXPECT_EQ(settings::format(GameSettings{}), written(default_file));
    const auto parsed = settings::parse(default_file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, GameSettings{});
}

TEST(Settings, FloatsAreWrittenShortestInScientificForm)
{
    // Expected forms: the shortest digits that read back exactly, then "e" and the exponent with
    // no '+' and no leading zeros. -0 keeps its sign, both NaNs print as plain "nan", and 5e-324
    // is the smallest subnormal.
    const struct { double value; const char* text; } cases[] = {
        {1.0, "1e0"}, {1.5, "1.5e0"}, {0.75, "7.5e-1"}, {20, "2e1"}, {0.1, "1e-1"}, {0, "0e0"}, {-0.0, "-0e0"},
        {0.5, "5e-1"}, {2, "2e0"}, {1e100, "1e100"}, {-1.25e-7, "-1.25e-7"}, {123456.789, "1.23456789e5"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"}, {-std::numeric_limits<double>::quiet_NaN(), "nan"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::formatFloat64(c.value), c.text);
        const auto back = settings::parseFloat64(c.text);
        ASSERT_TRUE(back) << c.text;
        // NaN never compares equal, even to itself, so it is checked with isnan and the equality
        // checks are skipped.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(*back));
            continue;
        }
        // -0.0 == 0.0 is true, so only signbit tells whether the sign of zero survived the round
        // trip.
        EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
    }
}

TEST(Settings, FloatGrammar)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Accepted forms include underscores between digits, hex with or without a p exponent,
    // case-insensitive infinity names, overflow to +/-inf and underflow to 0.
    const struct { const char* text; double value; } accepted[] = {
        {"1.0", 1.0}, {"1", 1.0}, {"+1", 1.0}, {"1E0", 1.0}, {"0.5", 0.5}, {".5", 0.5}, {"5.", 5.0},
        {"1_000.5", 1000.5}, {"1e1_0", 1e10}, {"-2.5e-3", -2.5e-3}, {"0x1p3", 8.0}, {"0X1.8P1", 3.0},
        {"0xA", 10.0}, {"-0x.8", -0.5}, {"Inf", inf}, {"-INFINITY", -inf}, {"1e400", inf}, {"-1e400", -inf},
        {"1e-400", 0.0}, {"0.1", 0.1},
    };
    for (const auto& c : accepted) {
        const auto value = settings::parseFloat64(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    for (const char* nan : {"nan", "NaN", "-nan", "+NAN"}) {
        const auto value = settings::parseFloat64(nan);
        ASSERT_TRUE(value) << nan;
        EXPECT_TRUE(std::isnan(*value));
        // Every NaN reads back positive, even "-nan".
        EXPECT_FALSE(std::signbit(*value)) << nan;
    }
    // In "0x1.8e1p", 'e' and '1' are hex digits, so the text fails at a 'p' with no exponent
    // digits after it. " 1" and "1 " show that no whitespace is trimmed.
    for (const char* bad : {"", "+", "-", ".", "e5", "1e", "1e+", "1.0.0", " 1", "1 ", "_1", "1_", "1__0", "1_.5",
                            "0x", "0xg", "0x1p", "1p3", "infinit", "nan(1)", "1,5", "--1", "0x1.8e1p"}) {
        const auto value = settings::parseFloat64(bad);
        EXPECT_FALSE(value) << '"' << bad << '"';
        if (!value) {
            EXPECT_EQ(value.error(), SettingsError::invalid_float) << bad;
        }
    }
}

TEST(Settings, IntegerGrammar)
{
    // Unlike floats, where "1__0" is refused, integers allow repeated underscores and leading
    // zeros. The minimum is written as -2147483647 - 1 because 2147483648 is not an int literal.
    const struct { const char* text; std::int32_t value; } accepted[] = {
        {"1280", 1280}, {"+1280", 1280}, {"1_280", 1280}, {"1__280", 1280}, {"-5", -5}, {"0", 0}, {"-0", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"007", 7},
    };
    for (const auto& c : accepted) {
        const auto value = settings::parseInt32(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    // Overflow has its own error, even for 23 digits. Bad syntax, including a trailing '\r' or a
    // decimal point, reports invalid_integer.
    const struct { const char* text; SettingsError error; } refused[] = {
        {"2147483648", SettingsError::integer_out_of_range}, {"-2147483649", SettingsError::integer_out_of_range},
        {"99999999999999999999999", SettingsError::integer_out_of_range}, {" 1280", SettingsError::invalid_integer},
        {"_1280", SettingsError::invalid_integer}, {"1280_", SettingsError::invalid_integer},
        {"", SettingsError::invalid_integer}, {"+", SettingsError::invalid_integer}, {"12a", SettingsError::invalid_integer},
        {"1280\r", SettingsError::invalid_integer}, {"1.0", SettingsError::invalid_integer},
    };
    for (const auto& c : refused) {
        const auto value = settings::parseInt32(c.text);
        ASSERT_FALSE(value) << c.text;
        EXPECT_EQ(value.error(), c.error) << c.text;
    }
}

TEST(Settings, ReadingRules)
{
    // game_speed notations read back as 1.0.
    for (const char* speed : {"1.0", "1", "+1", "1E0"}) {
        const auto parsed = settings::parse(withLine("game_speed", speed));
        ASSERT_TRUE(parsed) << speed;
        EXPECT_EQ(parsed->game_speed, 1.0);
    }
    // Only "true" is true; other flag values are false, never an error.
    for (const char* flag : {"True", "1", "", "true ", "TRUE"}) {
        const auto parsed = settings::parse(withLine("vsync", flag));
        ASSERT_TRUE(parsed) << flag;
        EXPECT_FALSE(parsed->vsync) << flag;
    }
    // parse accepts any int32 here, including negative widths, with no further range check.
    EXPECT_EQ(settings::parse(withLine("screen_width", "-5"))->screen_width, -5);
    EXPECT_EQ(settings::parse(withLine("screen_width", "+1280"))->screen_width, 1280);

    // Unknown keys, a=b=c, a later repeat, another order, no final line feed.
    const auto extra = settings::parse("a=b=c\n" + default_file + "vsync=false\nfoo=bar");
    ASSERT_TRUE(extra);
    EXPECT_FALSE(extra->vsync);
    const auto reordered = settings::parse(
        "game_speed=2\nvsync=true\nscreen_height=1\nfullscreen=true\nenable_music=false\nenable_sound_effects=true\nscreen_width=3");
    ASSERT_TRUE(reordered);
    EXPECT_EQ(reordered->screen_width, 3);
    EXPECT_EQ(reordered->screen_height, 1);
    EXPECT_TRUE(reordered->fullscreen);
    EXPECT_FALSE(reordered->enable_music);
    EXPECT_EQ(reordered->game_speed, 2.0);
}

TEST(Settings, RefusedFiles)
{
    // "screen_width = 1280" has a key with a space, which is unknown, so the width counts as
    // missing. A blank line reports missing_equals. Bytes in front of the first key make it
    // unknown, so that key counts as missing. An empty integer is invalid, while an empty flag is
    // only false.
    const struct { std::string text; SettingsError error; } cases[] = {
        {withLine("vsync", nullptr), SettingsError::missing_key},
        {"", SettingsError::missing_key},
        {"screen_width = 1280\n" + withLine("screen_width", nullptr), SettingsError::missing_key},
        {"screen_width=1280\n\nscreen_height=720\n", SettingsError::missing_equals},
        {default_file + "no equals sign\n", SettingsError::missing_equals},
        {"\xEF\xBB\xBF" + default_file, SettingsError::missing_key},
        {withLine("screen_width", "2147483648"), SettingsError::integer_out_of_range},
        {withLine("screen_width", "_1280"), SettingsError::invalid_integer},
        {withLine("screen_height", ""), SettingsError::invalid_integer},
        {withLine("game_speed", "fast"), SettingsError::invalid_float},
    };
    for (const auto& c : cases) {
        const auto parsed = settings::parse(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), c.error) << c.text;
    }
}

TEST(Settings, LineLengthLimit)
{
    // A line may hold 1023 bytes, not counting its line feed, and one more byte gives
    // line_too_long. The limit also holds for a last line with no line feed.
    const std::string key_padding = "x=" + std::string(1021, 'y');  // 1023 bytes
    ASSERT_EQ(key_padding.size(), 1023u);
    EXPECT_TRUE(settings::parse(key_padding + "\n" + default_file));
    EXPECT_TRUE(settings::parse(default_file + key_padding));  // last line without a line feed
    const auto too_long = settings::parse(key_padding + "y\n" + default_file);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(), SettingsError::line_too_long);
    EXPECT_FALSE(settings::parse(default_file + key_padding + "y"));
}

TEST(Settings, CarriageReturnsFollowThePlatform)
{
    std::string crlf;
    for (char c : default_file) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);
    const auto parsed = settings::parse(crlf);
#if defined(_WIN32)
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, GameSettings{});
    // On Windows a trailing '\r' is not part of the value, so "true\r" reads as true.
    EXPECT_TRUE(settings::parse(withLine("vsync", "true\r"))->vsync);
    EXPECT_FALSE(settings::parse(withLine("vsync", ""))->vsync);
    EXPECT_EQ(settings::format(GameSettings{}), crlf);
#else
    // A file written on Windows does not read here: "1280\r" is no integer.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), SettingsError::invalid_integer);
    // Here the '\r' stays in the value, so "true\r" is not exactly "true" and reads as false.
    EXPECT_FALSE(settings::parse(withLine("vsync", "true\r"))->vsync);
#endif
}

TEST_F(TempDir, SaveWritesTheExactBytesAndLoadReadsThemBack)
{
    GameSettings changed;
    changed.screen_width = 1920;
    changed.fullscreen = true;
    changed.enable_music = false;
    changed.game_speed = 0.5;
    // save returns a std::error_code, which is false on success.
    ASSERT_FALSE(changed.save(path_.c_str()));
    EXPECT_EQ(read(), settings::format(changed));
    EXPECT_NE(read().find(written("game_speed=5e-1\n")), std::string::npos);
    const auto loaded = settings::load(path_.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, changed);
    // A successful save leaves no file under the plain ".tmp" name.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(TempDir, SaveNormalisesAHandEditedFile)
{
    // A hand-edited file with an unknown key, a repeated vsync, an underscored width and
    // "fullscreen=no" (read as false). Saving it rewrites the canonical seven lines with only
    // vsync changed.
    write("foo=1\ngame_speed=1.0\nvsync=true\nvsync=false\nscreen_height=720\nscreen_width=1_280\n"
          "fullscreen=no\nenable_music=true\nenable_sound_effects=true\n");
    const auto loaded = settings::load(path_.c_str());
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(loaded->save(path_.c_str()));
    EXPECT_EQ(read(), written(withLine("vsync", "false")));
}

TEST_F(TempDir, LoadErrors)
{
    EXPECT_FALSE(settings::load(path_.c_str()));  // missing
    // 5000 bytes with no line feed report line_too_long rather than missing_equals, so the length
    // check comes first.
    write(std::string(5000, 'a'));
    const auto long_line = settings::load(path_.c_str());
    ASSERT_FALSE(long_line);
    EXPECT_EQ(long_line.error(), SettingsError::line_too_long);
    std::filesystem::create_directories(path_ + "-dir");
    EXPECT_FALSE(settings::load((path_ + "-dir").c_str()));  // a directory cannot be read as a file
}

TEST_F(TempDir, AFailedSaveKeepsThePreviousFile)
{
    write(default_file);
    GameSettings changed;
    changed.vsync = false;
#if defined(_WIN32)
    // The move fails: the file is held open by a handle that does not let
    // others delete or replace it.
    {
        std::ifstream held(path_, std::ios::binary);
        ASSERT_TRUE(held);
        EXPECT_TRUE(changed.save(path_.c_str()));
    }
#else
    // The write itself fails half-way: files may grow to 16 bytes only.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    // Only the soft limit drops to 16 bytes, so the saved text, which is longer, fails part way
    // through. The hard limit stays as it was.
    const rlimit tiny{16, old_limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const std::error_code error = changed.save(path_.c_str());
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(error, std::errc::file_too_large);
#endif
    EXPECT_EQ(read(), default_file);
    EXPECT_EQ(tempFiles(), std::vector<std::string>{});
}

TEST_F(TempDir, RunningOutOfMemoryAnywhereInALoadReturnsTheErrorAndClosesTheFileOnce)
{
    // The last line has no line end and a key too long for a string's own
    // storage, so storing it at the end of the file allocates.
    write("game_speed=1e0\nscreen_width=1280\nscreen_height=720\nfullscreen=false\nvsync=true\n"
          "enable_music=true\nenable_sound_effects=true");
    // A first, counted load gives the number of allocations one load makes. The loop below then
    // makes each of them fail in turn.
    std::size_t allocations = 0;
    {
        const tarvok::test::AllocationCount count;
        ASSERT_TRUE(settings::load(path_.c_str()));
        allocations = count.allocations();
    }
    ASSERT_GT(allocations, 0u);
#if !defined(_WIN32)
    // Each entry of /proc/self/fd is an open descriptor. The iterator's own descriptor is counted
    // on both calls, so the counts stay comparable.
    const auto open_files = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    const auto files_before = open_files();
#endif
    for (std::size_t nth = 0; nth < allocations; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth << " of " << allocations << " fails");
        // Starting from a success value means ASSERT_FALSE can only pass if load itself returned
        // the error.
        Expected<GameSettings> loaded = GameSettings{};
        {
            const tarvok::test::FailingAllocation fail(nth);
            loaded = settings::load(path_.c_str());
        }
        ASSERT_FALSE(loaded);
        // Each injected failure must come back as not_enough_memory, not as a parse error or a
        // partial result.
        EXPECT_EQ(loaded.error(), std::errc::not_enough_memory);
    }
#if !defined(_WIN32)
    // An unchanged descriptor count after every failing load shows the file was closed on each
    // error path.
    EXPECT_EQ(open_files(), files_before) << "a file was left open";
#endif
    EXPECT_TRUE(settings::load(path_.c_str()));
}

TEST_F(TempDir, UnknownKeysTakeNoMemoryWhateverTheirNumber)
{
    // About 6 MB of distinct keys that name no field, each too long for a
    // string's own storage: kept, they would cost two allocations a line.
    std::string text = default_file;
    constexpr int unknown_lines = 100000;
    for (int i = 0; i < unknown_lines; ++i)
        text += "a_key_that_names_no_field_" + std::to_string(i) + "=with a value that is just as long\n";
    write(text);
    const tarvok::test::AllocationCount count;
    const auto loaded = settings::load(path_.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, GameSettings{});
    // Fewer than 50 allocations for 100000 long unknown lines shows that unknown keys are not
    // stored, since each kept line would cost two allocations.
    EXPECT_LT(count.allocations(), 50u);
}

#if !defined(_WIN32)

namespace {

// Runs a save as a player without special rights: under root (as the tests
// run here) in a child that drops to the unprivileged user, since root may
// write any file whatever its mode.
std::error_code saveAsPlayer(const GameSettings& changed, const std::string& path)
{
    if (::geteuid() != 0) return changed.save(path.c_str());
    constexpr uid_t nobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        // setgid must come before setuid, because once the user is dropped the group can no longer
        // be changed. Exit status 255 is kept for a failed drop.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(255);
        ::_exit(changed.save(path.c_str()).value());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An abnormal exit, or 255, becomes operation_not_permitted. Any other status is the save's
    // error value, with 0 meaning success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return std::make_error_code(std::errc::operation_not_permitted);
    return {WEXITSTATUS(status), std::generic_category()};
}

unsigned modeOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    // lstat reports on the path itself, not on a link's target.
    return info.st_mode & 07777;
}

// Runs `call` on another thread and gives up on it after two seconds: a read
// that blocks in open() on a FIFO is released by opening the FIFO for writing.
template <class Result>
std::optional<Result> withinTwoSeconds(std::function<Result()> call, const std::string& fifo)
{
    auto future = std::async(std::launch::async, std::move(call));
    if (future.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return future.get();
    // On Linux, opening a FIFO with O_RDWR | O_NONBLOCK returns at once and supplies a writer,
    // which releases a reader blocked in open(). The wait below lets the call finish before the
    // descriptor is closed.
    const int release = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    future.wait();
    ::close(release);
    return std::nullopt;
}

}  // namespace

TEST_F(TempDir, SaveCreatesItsTemporaryFileAfreshFollowsLinksToTheirTargetAndKeepsTheMode)
{
    GameSettings changed;
    changed.vsync = false;
    const std::string expected = settings::format(changed);
    const std::string victim = (dir_ / "victim").string();
    const std::string dotfile = (dir_ / "dotfiles" / "settings.cfg").string();
    const auto chmod = [](const std::string& p, mode_t m) { ASSERT_EQ(::chmod(p.c_str(), m), 0); };

    struct Case {
        const char* what;
        std::function<void()> plant;
        std::error_code error;  // of the save; none when it succeeds
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a link planted at the temporary file's old name",
         [&] {
             write(default_file);
             std::ofstream(victim) << "not yours";
             // The old temporary name points at another file. The checks expect that file to stay
             // untouched and the link to survive, so the save must not write through a name that
             // already exists.
             fs::create_symlink(victim, path_ + ".tmp");
         },
         {},
         [&] {
             EXPECT_EQ(read(), expected);
             EXPECT_FALSE(fs::is_symlink(path_));
             EXPECT_TRUE(fs::is_symlink(path_ + ".tmp"));
             std::ifstream in(victim);
             EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours");
         }},
        {"a stale temporary file from a killed run",
         [&] { std::ofstream(path_ + ".tmp") << "half a fi"; },
         {},
         [&] { EXPECT_EQ(read(), expected); }},
        {"settings.cfg links into a dotfiles folder",
         [&] {
             fs::create_directories(dir_ / "dotfiles");
             std::ofstream(dotfile) << default_file;
             chmod(dotfile, 0600);
             // The relative target resolves from the link's folder. After the save the link keeps
             // its target, the content lands in dotfiles/settings.cfg, and that file's 0600 mode
             // is kept.
             fs::create_symlink(fs::path("dotfiles") / "settings.cfg", path_);
         },
         {},
         [&] {
             ASSERT_TRUE(fs::is_symlink(path_));
             EXPECT_EQ(fs::read_symlink(path_), fs::path("dotfiles") / "settings.cfg");
             EXPECT_EQ(read(), expected);
             EXPECT_EQ(modeOf(dotfile), 0600u);
         }},
        {"settings.cfg links to a file not made yet",
         [&] {
             fs::create_directories(dir_ / "dotfiles");
             // A dangling link: the save is expected to create its target as a regular file and
             // keep the link.
             fs::create_symlink(dotfile, path_);
         },
         {},
         [&] {
             EXPECT_TRUE(fs::is_symlink(path_));
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dotfile)));
             EXPECT_EQ(read(), expected);
         }},
        {"a private file stays private",
         [&] {
             write(default_file);
             chmod(path_, 0600);
         },
         {},
         [&] {
             EXPECT_EQ(read(), expected);
             EXPECT_EQ(modeOf(path_), 0600u);
         }},
        {"a new file gets 0666 less the umask", [] {}, {},
         [&] {
             EXPECT_EQ(read(), expected);
             // With the umask set to 027 below, 0666 & ~027 = 0640.
             EXPECT_EQ(modeOf(path_), 0640u);  // umask 027
         }},
        {"settings.cfg is a directory", [&] { fs::create_directories(path_); }, std::make_error_code(std::errc::is_a_directory),
         [&] { EXPECT_TRUE(fs::is_directory(fs::symlink_status(path_))); }},
        {"settings.cfg is a FIFO nobody reads", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0); },
         std::make_error_code(std::errc::no_such_device_or_address),
         [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path_))); }},
    };
    // The umask applies to the whole process, so it is set once around every case and restored
    // afterwards.
    const mode_t old_umask = ::umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the folder's contents are cleared, so dir_ stays in place for the next case.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.plant();
        EXPECT_EQ(changed.save(path_.c_str()), c.error);
        c.check();
        // Whether the save succeeds or fails, no ".tmp-" file may remain.
        EXPECT_EQ(tempFiles(), std::vector<std::string>{});
    }
    ::umask(old_umask);
}

TEST_F(TempDir, SavingAReadOnlyFileFailsAndLeavesItAsItWas)
{
    write(default_file);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // Renaming a file needs write access to the folder, not to the file itself. The save must
    // still refuse, reporting permission_denied and leaving the bytes and the 0444 mode as they
    // were.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);  // the folder itself is writable
    GameSettings changed;
    changed.vsync = false;
    EXPECT_EQ(saveAsPlayer(changed, path_), std::errc::permission_denied);
    EXPECT_EQ(read(), default_file);
    EXPECT_EQ(modeOf(path_), 0444u);
    EXPECT_EQ(tempFiles(), std::vector<std::string>{});
}

TEST_F(TempDir, LoadReadsOnlyRegularFilesAndNeverWaits)
{
    const std::string real = (dir_ / "real.cfg").string();
    const std::string fifo = (dir_ / "fifo").string();
    // The file sets vsync=false, so a successful load through the link can be told apart from the
    // defaults.
    std::ofstream(real) << withLine("vsync", "false");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    struct Case {
        const char* what;
        std::function<void()> plant;
        bool loads;
    };
    const Case cases[] = {
        {"a FIFO with no writer", [&] { fs::create_symlink(fifo, path_); }, false},
        {"a link to a regular file", [&] { fs::create_symlink(real, path_); }, true},
        {"a directory", [&] { fs::create_directory(path_); }, false},
        {"a device", [&] { fs::create_symlink("/dev/zero", path_); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path_);
        c.plant();
        const auto loaded = withinTwoSeconds<Expected<GameSettings>>([&] { return settings::load(path_.c_str()); }, fifo);
        // nullopt means the load was still blocked after two seconds.
        ASSERT_TRUE(loaded) << "load did not return";
        ASSERT_EQ(loaded->has_value(), c.loads);
        if (c.loads) {
            EXPECT_FALSE((*loaded)->vsync);
        }
    }
}

#endif
