// Reading an asset file whole, without ever blocking on something that is not
// a regular file.
#include "asset_check.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tarvok::asset_check {

std::optional<std::vector<std::uint8_t>> readRegularFile(const char* path, std::size_t max_bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > max_bytes) return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

}  // namespace tarvok::asset_check
