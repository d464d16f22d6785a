// OBJ models and their MTL material files, checked before raylib's bundled
// OBJ reader parses them.
#include "asset_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
// Windows' text mode, in which raylib reads the OBJ there, stops at this byte:
// the reader would see less of the file than the check.
constexpr char windows_end_of_text = '\x1a';
// Indices are read without bound; anything this large is past every count.
constexpr long long index_ceiling = 1LL << 40;
// Far more than a model of this game needs, small enough to read whole.
constexpr std::size_t model_most_bytes = 64u << 20;

// ---- types

enum class ObjLineKind { other, position, texcoord, normal, face, material_library, group_or_object };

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

// ---- helpers

std::string atLine(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

// The reader separates tokens by spaces and tabs only.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
    if (std::string_view(token).starts_with("mtllib") && isBlank(token[6])) return ObjLineKind::material_library;
    if ((token[0] == 'g' || token[0] == 'o') && isBlank(token[1])) return ObjLineKind::group_or_object;
    return ObjLineKind::other;
}

const char* skipSpace(const char* p)
{
    while (isBlank(*p)) ++p;
    return p;
}

// The reader's integer: an optional sign, then digits up to the first other
// byte (none is 0). Held below index_ceiling where the reader would overflow.
long long readerNumber(const char* p)
{
    long long sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1;
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), index_ceiling);
    return sign * value;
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

void count(ObjLineKind kind, Declared& declared)
{
    if (kind == ObjLineKind::position) ++declared.position;
    if (kind == ObjLineKind::texcoord) ++declared.texcoord;
    if (kind == ObjLineKind::normal) ++declared.normal;
}

// Every line end kept, each line shorter than the MTL reader's name buffer.
std::string checkLinesUpTo(std::string_view text, std::size_t longest)
{
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > longest) {
            return atLine(number, "longer than the reader's " + std::to_string(longest) + " bytes");
        }
        start = end + 1;
    }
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
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char* line = lines[i].c_str();
        const char* token = skipSpace(line);
        const ObjLineKind kind = kindOf(token);
        count(kind, so_far);
        if (kind == ObjLineKind::face) {
            const std::vector<Corner> corners = readFace(token + 2);
            const int size = static_cast<int>(corners.size());
            report.most_corners = std::max(report.most_corners, size);
            if (size > obj_most_corners) {
                report.problem = atLine(i + 1, "face of " + std::to_string(size) + " corners (at most " +
                                                   std::to_string(obj_most_corners) + ")");
                return report;
            }
            // Faces of fewer than 3 corners give no triangle, so their indices are never used.
            if (size < 3) continue;
            for (const Corner& corner : corners) {
                report.problem = checkCorner(corner, so_far, in_file);
                if (!report.problem.empty()) {
                    report.problem = atLine(i + 1, report.problem);
                    return report;
                }
            }
        } else if (kind == ObjLineKind::material_library) {
            // The name runs to the end of the line; with nothing there the reader
            // searches for the line end past its buffer.
            const char* name = skipSpace(token + 7);
            if (*name == '\0') {
                report.problem = atLine(i + 1, "mtllib without a file name");
                return report;
            }
            report.material_library = name;
        } else if (kind == ObjLineKind::group_or_object && token[2] == '\0') {
            report.problem = atLine(i + 1, "group or object without a name");
            return report;
        }
    }
    return report;
}

std::string checkMtl(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) return "NUL byte in the text";
    return checkLinesUpTo(text, mtl_longest_line);
}

ObjReport checkObjFile(const std::filesystem::path& path)
{
    ObjReport report;
    const auto model = readRegularFile(path.string().c_str(), model_most_bytes);
    if (!model) {
        report.problem = path.string() + " is not a regular file of at most " + std::to_string(model_most_bytes) + " bytes";
        return report;
    }
    report = checkObj(asText(*model));
    if (!report.problem.empty() || report.material_library.empty()) return report;

    // The reader opens the library from the model's folder; a missing one only
    // costs the materials.
    const std::filesystem::path library = path.parent_path() / std::filesystem::path(report.material_library);
    std::error_code error;
    if (!std::filesystem::exists(library, error)) return report;
    const auto materials = readRegularFile(library.string().c_str(), model_most_bytes);
    report.problem = materials ? checkMtl(asText(*materials)) : "not a regular file of at most " + std::to_string(model_most_bytes) + " bytes";
    if (!report.problem.empty()) report.problem = library.string() + ": " + report.problem;
    return report;
}

}  // namespace tarvok::asset_check
