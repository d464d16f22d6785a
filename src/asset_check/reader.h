// The bounds-checked byte reader that the binary asset checks walk their
// files with.
#pragma once

#include "asset_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tarvok::asset_check {

// Reads that fail closed: a read outside the bytes gives 0 and marks the
// check failed, so a walk can run straight through a damaged file and the
// verdict is asked for once. Parts of the bytes share the same verdict.
struct Reader {
    Bytes bytes;
    bool* ok;

    std::uint64_t size() const { return bytes.size(); }

    void fail() const { *ok = false; }

    bool has(std::uint64_t at, std::uint64_t length) const
    {
        if (at <= bytes.size() && length <= bytes.size() - at) return true;
        fail();
        return false;
    }

    std::uint32_t u8(std::uint64_t at) const { return has(at, 1) ? bytes[at] : 0; }

    std::uint32_t be16(std::uint64_t at) const { return has(at, 2) ? (bytes[at] << 8) | bytes[at + 1] : 0; }
    std::int32_t be16s(std::uint64_t at) const { return static_cast<std::int16_t>(be16(at)); }
    std::uint32_t be32(std::uint64_t at) const { return has(at, 4) ? (be16(at) << 16) | be16(at + 2) : 0; }

    std::uint32_t le16(std::uint64_t at) const { return has(at, 2) ? bytes[at] | (bytes[at + 1] << 8) : 0; }
    std::int32_t le16s(std::uint64_t at) const { return static_cast<std::int16_t>(le16(at)); }
    std::uint32_t le32(std::uint64_t at) const { return has(at, 4) ? le16(at) | (le16(at + 2) << 16) : 0; }
    std::int32_t le32s(std::uint64_t at) const { return static_cast<std::int32_t>(le32(at)); }

    bool tagAt(std::uint64_t at, std::string_view tag) const
    {
        if (!has(at, tag.size())) return false;
        return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // `length` bytes from `at`; empty, and the check failed, when they do not
    // lie inside.
    Reader part(std::uint64_t at, std::uint64_t length) const
    {
        if (!has(at, length)) return {{}, ok};
        return {bytes.subspan(at, length), ok};
    }
};

}  // namespace tarvok::asset_check
