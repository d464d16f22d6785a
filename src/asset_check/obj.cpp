// OBJ models and their MTL material files, checked before raylib's bundled
// OBJ reader parses them.
#include "asset_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvok::asset_check {

namespace {

std::string_view asText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---- constants

// The OBJ reader copies each line into a 4096-byte buffer after asserting that
// it is shorter than 4095 bytes (line end not counted).
constexpr std::size_t obj_longest_line = 4094;
// It splits a face into a fan of triangles whose corners go into an array of
// 16, after asserting 3 x corners < 16; 8 corners overrun the array.
constexpr int obj_most_corners = 5;
// The MTL reader copies a material's name into a 4096-byte buffer; its lines
// are held to the same length as the OBJ's.
constexpr std::size_t mtl_longest_line = obj_longest_line;
// Windows' text mode, in which raylib reads both files there, stops at this
// byte: the reader would see less of the file than the check.
constexpr char windows_end_of_text = '\x1a';

// Sizes and counts, each far above what the game's own models need (the
// largest, grass.obj, is 100 KB in 3,998 lines and 2,104 triangles, with 7
// materials and no object or group line) and low enough that a model held to
// them loads in well under a second and a few tens of MB: the reader keeps a
// 360-byte record for every line of the OBJ while it reads; raylib keeps 36
// bytes for every triangle corner, in memory and again on the GPU, and makes a
// mesh with buffers of its own for every object or group and every change of
// material. The button model is loaded once for each of the 24 buttons.
constexpr std::size_t obj_most_bytes = 1u << 20;
constexpr std::size_t obj_most_lines = 40'000;
constexpr int obj_most_triangles = 20'000;
constexpr int obj_most_mesh_starts = 128;  // o, g and usemtl lines
constexpr std::size_t mtl_most_bytes = 64u << 10;
constexpr int mtl_most_materials = 128;

// The reader's float parser loops over the fraction digits quadratically and
// over the exponent once per unit, in an int. A float itself holds powers of
// ten from about -45 to 38 and 9 significant digits.
constexpr int number_most_digits = 32;
constexpr int number_most_exponent = 99;
// Indices and the illum model are read into an int with no overflow check.
constexpr long long reader_int_max = std::numeric_limits<int>::max();
// Past every limit above, so that reading a number saturates there.
constexpr long long number_ceiling = reader_int_max + 1;

// raylib turns a diffuse, specular or emission colour (0 to 1) into a byte
// by a cast that has no defined result outside the byte.
constexpr float colour_most = 1.0f;

// The reader's table of material names: capacity 10 to start with, hashes of
// unsigned long, which is 64 bits on Linux and 32 on Windows.
constexpr std::uint32_t material_table_first_capacity = 10;
constexpr std::uint64_t unsigned_long_mask_linux = ~std::uint64_t{0};
constexpr std::uint64_t unsigned_long_mask_windows = 0xFFFFFFFFu;
constexpr std::uint64_t djb2_start = 5381;

// ---- types

enum class ObjLineKind { other, position, texcoord, normal, face, material_library, material_use, group_or_object };

// Counts of v, vt and vn lines.
struct Declared {
    long long position = 0;
    long long texcoord = 0;
    long long normal = 0;
};

// One face corner as the reader reads it ("i", "i/j", "i//k", "i/j/k"); a
// texture or normal index it finds no slash for is absent and never used.
struct Corner {
    long long position = 0;
    std::optional<long long> texcoord;
    std::optional<long long> normal;
};

// What the reader's float parser does with one token: the digits it loops
// over, the exponent it loops up to (saturated), and the value it gives.
struct ReaderFloat {
    int digits = 0;
    long long exponent = 0;
    float value = 0.0f;
};

// The reader's table of material names, as far as it decides whether a name
// gets in: quadratic probing (start + i*i) that gives up after `capacity`
// probes, and growth (doubling, re-inserting every name in order) only when
// the table is full. A name whose probes find no free slot in a table that is
// not full is tried again for ever, and one that finds none while the table
// re-hashes is dropped (the next growth then reads through a null pointer).
class MaterialTable {
public:
    explicit MaterialTable(std::uint64_t hash_mask) : mask_(hash_mask), filled_(material_table_first_capacity) {}

    // False when the reader would hang or drop a name on this one.
    bool add(std::string_view name)
    {
        const std::uint64_t hash = djb2(name);
        // A name already there, or another of the same hash, only changes its value.
        if (std::find(hashes_.begin(), hashes_.end(), hash) != hashes_.end()) return true;
        if (hashes_.size() + 1 > filled_.size() && !grow()) return false;
        if (!place(hash, filled_)) return false;
        hashes_.push_back(hash);
        return true;
    }

private:
    std::uint64_t djb2(std::string_view name) const
    {
        std::uint64_t hash = djb2_start;
        for (const char c : name) hash = (((hash << 5) + hash) + static_cast<unsigned char>(c)) & mask_;
        return hash;
    }

    static bool place(std::uint64_t hash, std::vector<bool>& filled)
    {
        const auto capacity = static_cast<std::uint32_t>(filled.size());
        const auto start = static_cast<std::uint32_t>(hash % capacity);
        std::uint32_t index = start;
        for (std::uint32_t i = 1; filled[index]; ++i) {
            if (i >= capacity) return false;
            index = (start + i * i) % capacity;
        }
        filled[index] = true;
        return true;
    }

    bool grow()
    {
        const auto capacity = static_cast<std::uint32_t>(filled_.size());
        const auto wanted = static_cast<std::uint32_t>(hashes_.size() + 1);
        std::vector<bool> grown(2 * (2 * capacity > wanted ? capacity : wanted));
        for (const std::uint64_t hash : hashes_) {
            if (!place(hash, grown)) return false;
        }
        filled_ = std::move(grown);
        return true;
    }

    std::uint64_t mask_;
    std::vector<bool> filled_;
    std::vector<std::uint64_t> hashes_;  // in the order they went in
};

// ---- helpers

std::string atLine(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

// The reader separates tokens by spaces and tabs only.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What the C library's isspace() takes in the "C" locale (sscanf's %s).
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where the reader ends a line: at '\n', and at a '\r' followed by a byte
// other than '\n'.
bool endsReaderLine(std::string_view text, std::size_t i)
{
    if (text[i] == '\n') return true;
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n';
}

// Splits the text into lines exactly as the reader does, or says which line it
// could not take. The reader drops the byte before a line end when it is a
// '\r', even from an empty line (a '\r' ending one, a second ending the next),
// whose length then wraps round to 4 GB: the same unsigned step here.
std::string splitReaderLines(std::string_view text, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    std::size_t last_end = 0;
    const auto add = [&](std::size_t length) -> std::string {
        if (length > obj_longest_line) {
            return atLine(lines.size() + 1, "longer than the reader's " + std::to_string(obj_longest_line) +
                                                " bytes");
        }
        if (lines.size() == obj_most_lines) return "more than " + std::to_string(obj_most_lines) + " lines";
        lines.emplace_back(text.substr(start, length));
        return {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!endsReaderLine(text, i)) continue;
        std::size_t length = i - start;
        if (i > 0 && text[i - 1] == '\r') --length;
        if (auto problem = add(length); !problem.empty()) return problem;
        start = i + 1;
        last_end = i;
    }
    // After the last line end the reader takes one byte less than it finds when
    // there was no line end, or the only one was the first byte.
    if (!text.empty()) return add(text.size() - 1 - last_end);
    return {};
}

ObjLineKind kindOf(const char* token)
{
    if (token[0] == 'v' && isBlank(token[1])) return ObjLineKind::position;
    if (token[0] == 'v' && token[1] == 'n' && isBlank(token[2])) return ObjLineKind::normal;
    if (token[0] == 'v' && token[1] == 't' && isBlank(token[2])) return ObjLineKind::texcoord;
    if (token[0] == 'f' && isBlank(token[1])) return ObjLineKind::face;
    if (std::string_view(token).starts_with("usemtl") && isBlank(token[6])) return ObjLineKind::material_use;
    if (std::string_view(token).starts_with("mtllib") && isBlank(token[6])) return ObjLineKind::material_library;
    if ((token[0] == 'g' || token[0] == 'o') && isBlank(token[1])) return ObjLineKind::group_or_object;
    return ObjLineKind::other;
}

const char* skipSpace(const char* p)
{
    while (isBlank(*p)) ++p;
    return p;
}

// The next token the reader's parseFloat takes: after spaces and tabs, up to a
// space, a tab, a '\r' or the end. A '\r' is never skipped, so every token
// after one is empty.
std::string_view nextFloatToken(const char*& p)
{
    p = skipSpace(p);
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    return {start, static_cast<std::size_t>(p - start)};
}

// The reader's integer: an optional sign, then digits up to the first other
// byte (none is 0). Saturates at number_ceiling, past what the reader holds.
long long readerNumber(const char* p)
{
    long long sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1;
        ++p;
    }
    long long value = 0;
    for (; isDigit(*p); ++p) value = std::min(value * 10 + (*p - '0'), number_ceiling);
    return sign * value;
}

// The value the reader's float parser gives, computed as it does (one power of
// 0.1 per fraction digit, powers of 5 and 2 for the exponent) so that it is
// the very float raylib gets. Only for numbers within the limits.
float readerValue(bool negative, std::string_view whole, std::string_view fraction, int exponent)
{
    double mantissa = 0.0;
    for (const char c : whole) {
        mantissa *= 10;
        mantissa += c - '0';
    }
    for (std::size_t read = 1; read <= fraction.size(); ++read) {
        double frac_value = 1.0;
        for (std::size_t f = 0; f < read; ++f) frac_value *= 0.1;
        mantissa += (fraction[read - 1] - '0') * frac_value;
    }
    double a = 1.0;
    double b = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i) a *= 5.0;
    for (int i = 0; i < std::abs(exponent); ++i) b *= 2.0;
    if (exponent < 0) {
        a = 1.0 / a;
        b = 1.0 / b;
    }
    return static_cast<float>((negative ? -1 : 1) * (mantissa * a * b));
}

std::string_view takeDigits(std::string_view s, std::size_t& at)
{
    const std::size_t start = at;
    while (at < s.size() && isDigit(s[at])) ++at;
    return s.substr(start, at - start);
}

// One token through the reader's float parser: sign, digits, an optional
// fraction, an optional exponent (a bare 'e' fails, after the loops ran).
ReaderFloat readerFloat(std::string_view s)
{
    ReaderFloat number;
    std::size_t at = 0;
    if (s.empty() || !(s[0] == '+' || s[0] == '-' || isDigit(s[0]))) return number;
    const bool negative = s[0] == '-';
    if (!isDigit(s[0])) ++at;
    const std::string_view whole = takeDigits(s, at);
    if (whole.empty()) return number;
    std::string_view fraction;
    if (at < s.size() && s[at] == '.') {
        ++at;
        fraction = takeDigits(s, at);
    }
    number.digits = static_cast<int>(whole.size() + fraction.size());
    bool exponent_negative = false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) exponent_negative = s[at++] == '-';
        const std::string_view digits = takeDigits(s, at);
        for (const char c : digits) number.exponent = std::min(number.exponent * 10 + (c - '0'), number_ceiling);
        if (digits.empty()) return number;
    }
    if (number.digits <= number_most_digits && number.exponent <= number_most_exponent) {
        const int exponent = static_cast<int>(exponent_negative ? -number.exponent : number.exponent);
        number.value = readerValue(negative, whole, fraction, exponent);
    }
    return number;
}

std::string checkNumber(const ReaderFloat& number, std::string_view token)
{
    if (number.digits > number_most_digits) {
        return "number of " + std::to_string(number.digits) + " digits (at most " +
               std::to_string(number_most_digits) + ")";
    }
    if (number.exponent > number_most_exponent) {
        return "number " + std::string(token.substr(0, 40)) + " with an exponent above " +
               std::to_string(number_most_exponent);
    }
    return {};
}

// The `count` floats the reader parses from `p`, each within the limits;
// their values go to `values` when it is given.
std::string checkFloats(const char* p, int count, float* values = nullptr)
{
    for (int i = 0; i < count; ++i) {
        const std::string_view token = nextFloatToken(p);
        const ReaderFloat number = readerFloat(token);
        if (std::string problem = checkNumber(number, token); !problem.empty()) return problem;
        if (values != nullptr) values[i] = number.value;
    }
    return {};
}

std::string checkReaderInt(long long value, const char* what)
{
    if (value > reader_int_max || value < -reader_int_max) return std::string(what) + " too large for the reader's int";
    return {};
}

const char* skipNumber(const char* p)
{
    while (*p != '\0' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    return p;
}

Corner readCorner(const char*& p)
{
    Corner corner;
    corner.position = readerNumber(p);
    p = skipNumber(p);
    if (*p != '/') return corner;
    ++p;
    if (*p == '/') {  // i//k
        ++p;
        corner.normal = readerNumber(p);
        p = skipNumber(p);
        return corner;
    }
    corner.texcoord = readerNumber(p);
    p = skipNumber(p);
    if (*p != '/') return corner;
    ++p;
    corner.normal = readerNumber(p);
    p = skipNumber(p);
    return corner;
}

std::vector<Corner> readFace(const char* p)
{
    std::vector<Corner> corners;
    p = skipSpace(p);
    while (*p != '\0' && *p != '\r' && *p != '\n') {
        corners.push_back(readCorner(p));
        while (isBlank(*p) || *p == '\r') ++p;
    }
    return corners;
}

// The reader makes an index zero-based; 0 stays 0 and a negative one counts
// back from the lines of that kind read so far. It must land inside the lines
// the whole file declares.
bool indexInRange(long long index, long long declared_so_far, long long declared_in_file)
{
    const long long resolved = index > 0 ? index - 1 : index == 0 ? 0 : declared_so_far + index;
    return resolved >= 0 && resolved < declared_in_file;
}

// Every index is read into an int, even in faces too small to be used.
std::string checkCornerNumbers(const Corner& corner)
{
    if (auto problem = checkReaderInt(corner.position, "vertex index"); !problem.empty()) return problem;
    if (corner.texcoord) {
        if (auto problem = checkReaderInt(*corner.texcoord, "texture index"); !problem.empty()) return problem;
    }
    if (corner.normal) return checkReaderInt(*corner.normal, "normal index");
    return {};
}

std::string checkCorner(const Corner& corner, const Declared& so_far, const Declared& in_file)
{
    if (!indexInRange(corner.position, so_far.position, in_file.position)) {
        return "vertex index " + std::to_string(corner.position) + " outside the " +
               std::to_string(in_file.position) + " declared";
    }
    if (corner.texcoord && !indexInRange(*corner.texcoord, so_far.texcoord, in_file.texcoord)) {
        return "texture index " + std::to_string(*corner.texcoord) + " outside the " +
               std::to_string(in_file.texcoord) + " declared";
    }
    if (corner.normal && !indexInRange(*corner.normal, so_far.normal, in_file.normal)) {
        return "normal index " + std::to_string(*corner.normal) + " outside the " + std::to_string(in_file.normal) +
               " declared";
    }
    return {};
}

std::string checkFace(const char* corners_text, const Declared& so_far, const Declared& in_file, ObjReport& report)
{
    const std::vector<Corner> corners = readFace(corners_text);
    const int size = static_cast<int>(corners.size());
    report.most_corners = std::max(report.most_corners, size);
    if (size > obj_most_corners) {
        return "face of " + std::to_string(size) + " corners (at most " + std::to_string(obj_most_corners) + ")";
    }
    report.triangles += std::max(size - 2, 0);
    if (report.triangles > obj_most_triangles) return "more than " + std::to_string(obj_most_triangles) + " triangles";
    for (const Corner& corner : corners) {
        if (auto problem = checkCornerNumbers(corner); !problem.empty()) return problem;
    }
    // Faces of fewer than 3 corners give no triangle, so their indices are never used.
    if (size < 3) return {};
    for (const Corner& corner : corners) {
        if (auto problem = checkCorner(corner, so_far, in_file); !problem.empty()) return problem;
    }
    return {};
}

void count(ObjLineKind kind, Declared& declared)
{
    if (kind == ObjLineKind::position) ++declared.position;
    if (kind == ObjLineKind::texcoord) ++declared.texcoord;
    if (kind == ObjLineKind::normal) ++declared.normal;
}

// One OBJ line of the given kind, starting at its first token.
std::string checkObjLine(ObjLineKind kind, const char* token, const Declared& so_far, const Declared& in_file,
                         ObjReport& report)
{
    switch (kind) {
    case ObjLineKind::position: return checkFloats(token + 2, 3);
    case ObjLineKind::normal: return checkFloats(token + 3, 3);
    case ObjLineKind::texcoord: return checkFloats(token + 3, 2);
    case ObjLineKind::face: return checkFace(token + 2, so_far, in_file, report);
    case ObjLineKind::material_library: {
        // The name runs to the end of the line; with nothing there the reader
        // searches for the line end past its buffer.
        const char* name = skipSpace(token + 7);
        if (*name == '\0') return "mtllib without a file name";
        report.material_library = name;
        return {};
    }
    case ObjLineKind::group_or_object:
        // The same search past the buffer, for a name that is not there.
        if (token[2] == '\0') return "group or object without a name";
        return {};
    case ObjLineKind::material_use:
    case ObjLineKind::other: return {};
    }
    return {};
}

// ---- material files

// The material file as the reader takes it, line by line (split at '\n' only).
struct MtlReading {
    MaterialTable linux_names{unsigned_long_mask_linux};
    MaterialTable windows_names{unsigned_long_mask_windows};
    int materials = 0;
};

bool startsWord(std::string_view token, std::string_view word)
{
    return token.starts_with(word) && token.size() > word.size() && isBlank(token[word.size()]);
}

// raylib loads every texture a material names (map_Kd, map_Ks, bump, disp...)
// without a check of its own; the game's materials name none.
bool namesTexture(std::string_view token)
{
    const std::string_view word = token.substr(0, std::min(token.find_first_of(" \t"), token.size()));
    return word.starts_with("map_") || word == "bump" || word == "disp" || word == "decal" || word == "refl" ||
           word == "norm";
}

// What the reader's sscanf("%s") takes after "newmtl ": the first run of
// bytes that are not C spaces.
std::string_view materialName(std::string_view rest)
{
    std::size_t start = 0;
    while (start < rest.size() && isCSpace(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !isCSpace(rest[end])) ++end;
    return rest.substr(start, end - start);
}

std::string checkNewMaterial(std::string_view token, MtlReading& reading)
{
    // With no name sscanf leaves the buffer as it was: the name would be
    // whatever the stack held.
    const std::string_view name = materialName(token.substr(7));
    if (name.empty()) return "newmtl without a name";
    if (++reading.materials > mtl_most_materials) {
        return "more than " + std::to_string(mtl_most_materials) + " materials";
    }
    if (!reading.linux_names.add(name) || !reading.windows_names.add(name)) {
        return "material " + std::string(name) + " makes the reader's name table loop or lose a name";
    }
    return {};
}

// Kd, Ks and Ke each become a byte per channel in raylib.
std::string checkColour(const char* numbers)
{
    float channels[3] = {};
    if (auto problem = checkFloats(numbers, 3, channels); !problem.empty()) return problem;
    for (const float channel : channels) {
        if (!(channel >= 0.0f && channel <= colour_most)) return "colour outside 0 to 1";
    }
    return {};
}

// One MTL line, from its first token (after spaces and tabs), as the reader
// dispatches it.
std::string checkMtlLine(std::string_view token, MtlReading& reading)
{
    const char* p = token.data();
    if (token.empty() || token[0] == '#') return {};
    if (startsWord(token, "newmtl")) return checkNewMaterial(token, reading);
    if (namesTexture(token)) return "names a texture file";
    if (startsWord(token, "Kd") || startsWord(token, "Ks") || startsWord(token, "Ke")) return checkColour(p + 2);
    if (startsWord(token, "Ka") || startsWord(token, "Kt")) return checkFloats(p + 2, 3);
    if (startsWord(token, "Ni") || startsWord(token, "Ns") || startsWord(token, "Tr")) return checkFloats(p + 2, 1);
    if (startsWord(token, "d")) return checkFloats(p + 1, 1);
    if (startsWord(token, "illum")) return checkReaderInt(readerNumber(skipSpace(p + 6)), "illum");
    return {};
}

}  // namespace

ObjReport checkObj(std::string_view text)
{
    ObjReport report;
    if (text.find('\0') != std::string_view::npos) {
        report.problem = "NUL byte in the text";
        return report;
    }
    if (text.find(windows_end_of_text) != std::string_view::npos) {
        report.problem = "end-of-text byte (0x1A) in the text";
        return report;
    }
    std::vector<std::string> lines;
    report.problem = splitReaderLines(text, lines);
    if (!report.problem.empty()) return report;

    Declared in_file;
    for (const std::string& line : lines) count(kindOf(skipSpace(line.c_str())), in_file);

    Declared so_far;
    int mesh_starts = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char* token = skipSpace(lines[i].c_str());
        const ObjLineKind kind = kindOf(token);
        count(kind, so_far);
        if (kind == ObjLineKind::group_or_object || kind == ObjLineKind::material_use) ++mesh_starts;
        if (mesh_starts > obj_most_mesh_starts) {
            report.problem = atLine(i + 1, "more than " + std::to_string(obj_most_mesh_starts) +
                                               " object, group and usemtl lines");
            return report;
        }
        report.problem = checkObjLine(kind, token, so_far, in_file, report);
        if (!report.problem.empty()) {
            report.problem = atLine(i + 1, report.problem);
            return report;
        }
    }
    return report;
}

std::string checkMtl(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) return "NUL byte in the text";
    if (text.find(windows_end_of_text) != std::string_view::npos) return "end-of-text byte (0x1A) in the text";
    MtlReading reading;
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > mtl_longest_line) {
            return atLine(number, "longer than the reader's " + std::to_string(mtl_longest_line) + " bytes");
        }
        // The line is copied so that the number parsing below finds its end.
        const std::string line(text.substr(start, end - start));
        const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
        if (auto problem = checkMtlLine(std::string_view(line).substr(first), reading); !problem.empty()) {
            return atLine(number, problem);
        }
        start = end + 1;
    }
    return {};
}

bool materialTableTakes(std::span<const std::string> names, int long_bits)
{
    MaterialTable table(long_bits == 32 ? unsigned_long_mask_windows : unsigned_long_mask_linux);
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return table.add(name); });
}

ObjReport checkObjFile(const std::filesystem::path& path)
{
    ObjReport report;
    const auto model = readRegularFile(path.string().c_str(), obj_most_bytes);
    if (!model) {
        report.problem = path.string() + " is not a regular file of at most " + std::to_string(obj_most_bytes) + " bytes";
        return report;
    }
    report = checkObj(asText(*model));
    if (!report.problem.empty() || report.material_library.empty()) return report;

    // The reader opens the library from the model's folder; a missing one only
    // costs the materials.
    const std::filesystem::path library = path.parent_path() / std::filesystem::path(report.material_library);
    std::error_code error;
    if (!std::filesystem::exists(library, error)) return report;
    const auto materials = readRegularFile(library.string().c_str(), mtl_most_bytes);
    if (!materials) {
        report.problem = "not a regular file of at most " + std::to_string(mtl_most_bytes) + " bytes";
    } else if (materials->empty()) {
        // The reader reads a material file to its end whatever size it shows;
        // the system's own files (under /proc, say) show none, and some never end.
        report.problem = "an empty file";
    } else {
        report.problem = checkMtl(asText(*materials));
    }
    if (!report.problem.empty()) report.problem = library.string() + ": " + report.problem;
    return report;
}

}  // namespace tarvok::asset_check
