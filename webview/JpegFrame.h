#pragma once
// JPEG pictures of the page decoded straight into 32-bit BGRA rows (the layout of a top-down DIB
// section). Free of windows.h: jpeglib's types clash with Wine's.
#include <cstddef>
#include <functional>
#include <string>

namespace webview {

// Asked for the picture's rows once the size is known: returns the first byte of width * height
// BGRA pixels, rows of width * 4 bytes top-down, or null to refuse the picture.
using FrameTarget = std::function<unsigned char*(int width, int height)>;

// False (errorText set) when the data is no JPEG, is cut short or the target refused it.
bool DecodeJpegBgra(const unsigned char* data, size_t size, const FrameTarget& target,
                    std::string* errorText);

}  // namespace webview
