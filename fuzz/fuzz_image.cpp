// libFuzzer harness for the PNG check, against the decoder it stands before:
// raylib's own copy of stb_image, with its allocations watched. Whatever a
// passing file holds, the decoder never asks for more memory at once than an
// image of the allowed size needs, nor gives a larger image.
#include "asset_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint32_t max_side = 64;
// The decoder's copy of the image data is at most twice the file; pixels of
// the largest image at 16 bits per channel, its filtered rows and their
// growth by doubling stay well inside the rest.
constexpr std::size_t image_bytes_allowance = std::size_t{256} << 10;

std::size_t largest_request = 0;

void* watchedMalloc(std::size_t size)
{
    largest_request = std::max(largest_request, size);
    return std::malloc(size);
}

void* watchedRealloc(void* block, std::size_t size)
{
    largest_request = std::max(largest_request, size);
    return std::realloc(block, size);
}

}  // namespace

#define STBI_MALLOC(size) watchedMalloc(size)
#define STBI_REALLOC(block, size) watchedRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
// The decoder is not ours to keep free of undefined behaviour; its memory
// errors still show.
#pragma clang attribute push(__attribute__((no_sanitize("undefined"))), apply_to = function)
#include "stb_image.h"
#pragma clang attribute pop

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!tarvok::asset_check::checkPng({data, size}, max_side)) return 0;
    largest_request = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 0);
    if (pixels != nullptr) {
        if (width < 1 || height < 1 || width > static_cast<int>(max_side) || height > static_cast<int>(max_side))
            std::abort();
        stbi_image_free(pixels);
    }
    if (largest_request > 2 * size + image_bytes_allowance) std::abort();
    return 0;
}
