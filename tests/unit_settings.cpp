#include "settings_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace settings = tarvok::settings_manager;
using settings::GameSettings;
using settings::SettingsError;

namespace {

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
        dir_ = std::filesystem::temp_directory_path() / ("tarvok-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "settings.cfg").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string read() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace

TEST(Settings, DefaultsFormatAsTheSevenLines)
{
    EXPECT_EQ(settings::format(GameSettings{}), written(default_file));
    const auto parsed = settings::parse(default_file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, GameSettings{});
}

TEST(Settings, FloatsAreWrittenShortestInScientificForm)
{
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
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(*back));
            continue;
        }
        EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
    }
}

TEST(Settings, FloatGrammar)
{
    const double inf = std::numeric_limits<double>::infinity();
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
        EXPECT_FALSE(std::signbit(*value)) << nan;
    }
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
    const struct { const char* text; std::int32_t value; } accepted[] = {
        {"1280", 1280}, {"+1280", 1280}, {"1_280", 1280}, {"1__280", 1280}, {"-5", -5}, {"0", 0}, {"-0", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"007", 7},
    };
    for (const auto& c : accepted) {
        const auto value = settings::parseInt32(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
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
    EXPECT_TRUE(settings::parse(withLine("vsync", "true\r"))->vsync);
    EXPECT_FALSE(settings::parse(withLine("vsync", ""))->vsync);
    EXPECT_EQ(settings::format(GameSettings{}), crlf);
#else
    // A file written on Windows does not read here: "1280\r" is no integer.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), SettingsError::invalid_integer);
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
    ASSERT_FALSE(changed.save(path_.c_str()));
    EXPECT_EQ(read(), settings::format(changed));
    EXPECT_NE(read().find(written("game_speed=5e-1\n")), std::string::npos);
    const auto loaded = settings::load(path_.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, changed);
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(TempDir, SaveNormalisesAHandEditedFile)
{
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
    // The temporary file cannot be created where a directory stands.
    std::filesystem::create_directories(path_ + ".tmp");
    GameSettings changed;
    changed.vsync = false;
    EXPECT_TRUE(changed.save(path_.c_str()));
    EXPECT_EQ(read(), default_file);
}
