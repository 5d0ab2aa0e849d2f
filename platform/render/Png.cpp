#include "platform/render/Png.h"

#include <fmt/format.h>
#include <png.h>

#include <cstring>

namespace Engine::Png {

bool Decode(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!data || size == 0) {
        error = "no data";
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("not a PNG image (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    const std::uint64_t width = image.width, height = image.height;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        error = fmt::format("image too large: {} x {} pixels (the limit is {} on a side and {} pixels in all)", width,
                            height, kMaxSide, kMaxPixels);
        png_image_free(&image);
        return false;
    }
    // Deflate packs at most 1032 bytes into one, and the smallest rows hold one bit a pixel plus
    // a filter byte: a file shorter than that bound cannot hold the image it declares, so the
    // buffer is never allocated for it.
    const std::uint64_t leastRawBytes = height * (1 + (width + 7) / 8);
    if (leastRawBytes > (static_cast<std::uint64_t>(size) + 1024) * 1032) {
        error = fmt::format("truncated PNG data: {} bytes cannot hold a {} x {} image", size, width, height);
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const png_int_32 stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride makes libpng fill the buffer from its last row up: bottom row first.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -stride, nullptr)) {
        error = std::string("truncated or damaged PNG data (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

std::vector<std::uint8_t> Encode(int width, int height, int channels, const std::uint8_t* pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) return {};
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = -static_cast<png_int_32>(width * channels);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace Engine::Png
