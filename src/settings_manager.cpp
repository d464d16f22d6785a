#include "settings_manager.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tarvok::settings_manager {

// ---------------------------------------------------------------- constants

namespace {

constexpr std::size_t max_line_bytes = 1023;  // bytes before the line feed
constexpr std::size_t read_chunk_bytes = 4096;
constexpr const char* temp_infix = ".tmp-";  // the temporary file: settings.cfg.tmp-<hex>
constexpr int max_temp_attempts = 100;       // names already taken before the save gives up
constexpr int max_link_hops = 40;            // as the kernel allows in one path

// The keys that name a field; no other key is kept while reading.
constexpr std::array<std::string_view, 7> field_keys = {
    "screen_width", "screen_height", "fullscreen", "vsync", "enable_music", "enable_sound_effects", "game_speed",
};

#if defined(_WIN32)
constexpr std::string_view line_end = "\r\n";
constexpr bool strip_carriage_return = true;
constexpr int read_flags = O_RDONLY | O_BINARY;
constexpr int write_in_place_flags = O_WRONLY | O_BINARY;
constexpr int create_new_flags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
constexpr int new_file_mode = S_IREAD | S_IWRITE;
#else
constexpr std::string_view line_end = "\n";
constexpr bool strip_carriage_return = false;
// O_NONBLOCK: opening a FIFO (or a device) must never wait for a writer or
// reader; such files are refused once open. It does not change regular files.
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int write_in_place_flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// O_EXCL fails on any name that exists, a planted link included.
constexpr int create_new_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t new_file_mode = 0666;  // reduced by the umask
#endif

// ---------------------------------------------------------------- types

class SettingsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "settings"; }
    std::string message(int code) const override
    {
        switch (static_cast<SettingsError>(code)) {
        case SettingsError::line_too_long: return "a line reaches 1024 bytes";
        case SettingsError::missing_equals: return "a line has no '='";
        case SettingsError::missing_key: return "a setting is missing";
        case SettingsError::invalid_integer: return "an integer does not parse";
        case SettingsError::integer_out_of_range: return "an integer is outside the 32-bit range";
        case SettingsError::invalid_float: return "a number does not parse";
        }
        return "unknown settings error";
    }
};

const SettingsCategory settings_category;

// An open file descriptor, closed exactly once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// What a save needs to know about the file it replaces.
struct ExistingFile {
    bool exists = false;
    unsigned mode = 0;  // permission bits to give the new file
};

// Splits bytes into lines as they arrive and keeps every field's key with its
// latest value. Other keys are never consulted, so they are not stored: memory
// stays the same however long the file is.
class LineReader {
public:
    std::error_code feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (c == '\n') {
                if (const std::error_code error = takeLine()) return error;
                continue;
            }
            if (line_.size() == max_line_bytes) return SettingsError::line_too_long;
            line_.push_back(c);
        }
        return {};
    }

    // The end of the file also ends a line, but adds no empty one.
    std::error_code finish()
    {
        if (line_.empty()) return {};
        return takeLine();
    }

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    static bool isFieldKey(std::string_view key)
    {
        for (const std::string_view field : field_keys)
            if (key == field) return true;
        return false;
    }

    std::error_code takeLine()
    {
        std::string_view line = line_;
        if (strip_carriage_return && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return SettingsError::missing_equals;
        const std::string_view key = line.substr(0, equals);
        if (isFieldKey(key)) values_.insert_or_assign(std::string(key), std::string(line.substr(equals + 1)));
        line_.clear();
        return {};
    }

    std::string line_;
    std::map<std::string, std::string, std::less<>> values_;
};

// ---------------------------------------------------------------- helpers

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char toLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLower(a[i]) != b[i]) return false;
    return true;
}

// Scans digits of one kind starting at pos, allowing an '_' only between two
// digits, and appends the digits to out. Returns the number of digits.
std::size_t scanDigits(std::string_view text, std::size_t& pos, bool (*isDigit)(char), std::string& out, bool& bad)
{
    std::size_t count = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (isDigit(c)) {
            out.push_back(c);
            ++count;
            ++pos;
        } else if (c == '_') {
            const bool between_digits = pos > 0 && isDigit(text[pos - 1]) && pos + 1 < text.size() && isDigit(text[pos + 1]);
            if (!between_digits) {
                bad = true;
                return count;
            }
            ++pos;
        } else {
            break;
        }
    }
    return count;
}

// Checks the mantissa and exponent grammar of a decimal or hexadecimal number
// (without its sign) and returns it without '_' in the form strtod reads.
bool cleanNumber(std::string_view text, std::string& out)
{
    const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    bool (*isDigit)(char) = hex ? isHexDigit : isDecimalDigit;
    std::size_t pos = 0;
    if (hex) {
        out += "0x";
        pos = 2;
    }
    bool bad = false;
    std::size_t digits = scanDigits(text, pos, isDigit, out, bad);
    if (!bad && pos < text.size() && text[pos] == '.') {
        out.push_back('.');
        ++pos;
        digits += scanDigits(text, pos, isDigit, out, bad);
    }
    if (bad || digits == 0) return false;
    const char exponent_mark = hex ? 'p' : 'e';
    if (pos < text.size() && toLower(text[pos]) == exponent_mark) {
        out.push_back(exponent_mark);
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out.push_back(text[pos++]);
        if (scanDigits(text, pos, isDecimalDigit, out, bad) == 0 || bad) return false;
    }
    return pos == text.size();
}

std::string formatInt32(std::int32_t value)
{
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

const char* formatBool(bool value)
{
    return value ? "true" : "false";
}

void appendLine(std::string& text, std::string_view key, std::string_view value)
{
    text.append(key).append("=").append(value).append(line_end);
}

// The C library (stdio, POSIX calls, and their Windows runtime twins)
// reports through errno.
std::error_code errnoError()
{
    return {errno, std::generic_category()};
}

#if defined(_WIN32)
// The Windows API reports through GetLastError instead.
std::error_code windowsError()
{
    return {static_cast<int>(GetLastError()), std::system_category()};
}
#endif

// Opens a regular file for reading, without ever waiting: a FIFO with no
// writer would otherwise hold start-up in open() for good.
FilePtr openRegularForReading(const char* path, std::error_code& error)
{
    Descriptor fd(::open(path, read_flags));
    if (!fd) {
        error = errnoError();
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = errnoError();
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
        return nullptr;
    }
    FilePtr file(::fdopen(fd.get(), "rb"));
    if (!file) {
        error = errnoError();
        return nullptr;
    }
    fd.release();  // the FILE owns it now
    return file;
}

// Follows a chain of links to the file they name, so that a save lands in
// the file a linked settings.cfg points to and the link itself stays. A
// dangling link gives its missing target, which the save then creates.
std::filesystem::path resolveLinks(std::filesystem::path path, std::error_code& error)
{
    for (int hop = 0; hop < max_link_hops; ++hop) {
        std::error_code status_error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, status_error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return {};
        path = path.parent_path() / target;  // a relative link is relative to its folder
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

// Opens the file about to be replaced for writing, without truncating it, and
// closes it again: a file the player may not write refuses the save just as
// writing it in place would. A missing file is no error; the save creates it.
ExistingFile checkWritable(const char* path, std::error_code& error)
{
    const Descriptor fd(::open(path, write_in_place_flags));
    if (!fd) {
        if (errno != ENOENT) error = errnoError();
        return {};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = errnoError();
        return {};
    }
    // Only a plain file is replaced; a pipe or device would be swapped for a
    // file without its owner knowing.
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    return {true, static_cast<unsigned>(info.st_mode & 07777)};
}

// A name beside the target that is very unlikely to exist yet.
std::string tempPathFor(const std::string& target, int attempt)
{
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::array<char, 16> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), ticks + static_cast<std::uint64_t>(attempt), 16).ptr;
    return target + temp_infix + std::string(hex.data(), end);
}

// Creates a new temporary file beside the target, never opening an existing
// one: a name someone else holds (a stale file, a planted link) is skipped.
Descriptor createTempFile(const std::string& target, std::string& temp_path, std::error_code& error)
{
    for (int attempt = 0; attempt < max_temp_attempts; ++attempt) {
        temp_path = tempPathFor(target, attempt);
        Descriptor fd(::open(temp_path.c_str(), create_new_flags, new_file_mode));
        if (fd || errno != EEXIST) {
            if (!fd) error = errnoError();
            return fd;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return Descriptor(-1);
}

// The new file takes the old one's permission bits (a private 0600 file stays
// private); Windows has only the read-only flag, and a read-only file is
// never replaced.
std::error_code keepMode(int fd, const ExistingFile& existing)
{
#if defined(_WIN32)
    (void)fd;
    (void)existing;
#else
    if (existing.exists && ::fchmod(fd, static_cast<mode_t>(existing.mode)) != 0) return errnoError();
#endif
    return {};
}

// Moves the finished temporary file over the settings file in one step.
std::error_code replaceFile(const std::string& from, const char* to)
{
#if defined(_WIN32)
    if (!MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return windowsError();
#else
    if (std::rename(from.c_str(), to) != 0) return errnoError();
#endif
    return {};
}

std::error_code writeAll(std::FILE* file, std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return errnoError();
    if (std::fflush(file) != 0) return errnoError();
    // On disk before the move, so a crash cannot leave an empty settings file.
#if defined(_WIN32)
    if (::_commit(::_fileno(file)) != 0) return errnoError();
#else
    if (::fsync(::fileno(file)) != 0) return errnoError();
#endif
    return {};
}

// Writes a complete new file beside the old one and moves it into place, so a
// failure at any point leaves the previous settings intact.
std::error_code replaceContent(const std::string& target, std::string_view text)
{
    std::error_code error;
    const ExistingFile existing = checkWritable(target.c_str(), error);
    if (error) return error;
    std::string temp_path;
    Descriptor fd = createTempFile(target, temp_path, error);
    if (!fd) return error;
    // Nothing from here on allocates with new, so the file cannot be left behind by a throw.
    error = keepMode(fd.get(), existing);
    if (!error) {
        if (std::FILE* file = ::fdopen(fd.get(), "wb")) {
            fd.release();  // the FILE owns it now
            error = writeAll(file, text);
            if (std::fclose(file) != 0 && !error) error = errnoError();
        } else {
            error = errnoError();
        }
    }
    if (!error) error = replaceFile(temp_path, target.c_str());
    if (error) std::remove(temp_path.c_str());
    return error;
}

Expected<GameSettings> fill(const LineReader& reader)
{
    const auto& values = reader.values();
    const auto find = [&](std::string_view key) -> const std::string* {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    GameSettings settings;

    const std::string* width = find("screen_width");
    if (!width) return make_error_code(SettingsError::missing_key);
    const Expected<std::int32_t> width_value = parseInt32(*width);
    if (!width_value) return width_value.error();
    settings.screen_width = *width_value;

    const std::string* height = find("screen_height");
    if (!height) return make_error_code(SettingsError::missing_key);
    const Expected<std::int32_t> height_value = parseInt32(*height);
    if (!height_value) return height_value.error();
    settings.screen_height = *height_value;

    const std::pair<std::string_view, bool GameSettings::*> flags[] = {
        {"fullscreen", &GameSettings::fullscreen},
        {"vsync", &GameSettings::vsync},
        {"enable_music", &GameSettings::enable_music},
        {"enable_sound_effects", &GameSettings::enable_sound_effects},
    };
    for (const auto& [key, field] : flags) {
        const std::string* value = find(key);
        if (!value) return make_error_code(SettingsError::missing_key);
        settings.*field = (*value == "true");  // anything else is false, never an error
    }

    const std::string* speed = find("game_speed");
    if (!speed) return make_error_code(SettingsError::missing_key);
    const Expected<double> speed_value = parseFloat64(*speed);
    if (!speed_value) return speed_value.error();
    settings.game_speed = *speed_value;
    return settings;
}

}  // namespace

// ---------------------------------------------------------------- public

std::error_code make_error_code(SettingsError error)
{
    return {static_cast<int>(error), settings_category};
}

Expected<std::int32_t> parseInt32(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '_' || text.back() == '_') return make_error_code(SettingsError::invalid_integer);

    constexpr std::int64_t magnitude_limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    bool too_large = false;
    for (const char c : text) {
        if (c == '_') continue;
        if (!isDecimalDigit(c)) return make_error_code(SettingsError::invalid_integer);
        if (!too_large) {
            magnitude = magnitude * 10 + (c - '0');
            too_large = magnitude > magnitude_limit;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (too_large || value > std::numeric_limits<std::int32_t>::max()) return make_error_code(SettingsError::integer_out_of_range);
    return static_cast<std::int32_t>(value);
}

Expected<double> parseFloat64(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equalsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();  // the sign is dropped

    std::string clean = negative ? "-" : "";
    if (!cleanNumber(text, clean)) return make_error_code(SettingsError::invalid_float);
    // strtod rounds to nearest and turns a magnitude beyond the range into
    // infinity or zero, which is what the file promises.
    char* end = nullptr;
    const double value = std::strtod(clean.c_str(), &end);
    if (end != clean.c_str() + clean.size()) return make_error_code(SettingsError::invalid_float);
    return value;
}

std::string formatFloat64(double value)
{
    if (value != value) return "nan";  // whatever its sign bit
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string text(buffer.data(), result.ptr);
    // to_chars writes the exponent as e+01 / e-01: the file uses e1 / e-1.
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;  // inf, -inf
    std::string exponent = text.substr(e + 1);
    const bool exponent_negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-"));
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return text.substr(0, e + 1) + (exponent_negative ? "-" : "") + exponent;
}

std::string format(const GameSettings& settings)
{
    std::string text;
    appendLine(text, "screen_width", formatInt32(settings.screen_width));
    appendLine(text, "screen_height", formatInt32(settings.screen_height));
    appendLine(text, "fullscreen", formatBool(settings.fullscreen));
    appendLine(text, "vsync", formatBool(settings.vsync));
    appendLine(text, "enable_music", formatBool(settings.enable_music));
    appendLine(text, "enable_sound_effects", formatBool(settings.enable_sound_effects));
    appendLine(text, "game_speed", formatFloat64(settings.game_speed));
    return text;
}

Expected<GameSettings> parse(std::string_view text)
{
    try {
        LineReader reader;
        if (const std::error_code error = reader.feed(text)) return error;
        if (const std::error_code error = reader.finish()) return error;
        return fill(reader);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

Expected<GameSettings> load(const char* path)
{
    std::error_code open_error;
    const FilePtr file = openRegularForReading(path, open_error);
    if (!file) return open_error;
    // The file closes when `file` goes, on every path out of here.
    try {
        LineReader reader;
        std::array<char, read_chunk_bytes> chunk{};
        std::error_code error;
        while (!error) {
            const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
            if (n == 0) {
                if (std::ferror(file.get())) error = std::make_error_code(std::errc::io_error);
                break;
            }
            error = reader.feed(std::string_view(chunk.data(), n));
        }
        if (error) return error;
        if (const std::error_code end_error = reader.finish()) return end_error;
        return fill(reader);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

std::error_code GameSettings::save(const char* path) const
{
    try {
        std::error_code error;
        const std::string target = resolveLinks(path, error).string();
        if (error) return error;
        return replaceContent(target, format(*this));
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

}  // namespace tarvok::settings_manager
