#pragma once
// Writes a 32-bit BGRX picture to an image file, scaled to the asked size, in the format its
// extension names: ".png" gives PNG, anything else JPEG. An empty picture writes black.
#include "media/VideoFrames.h"

#include <string>

namespace media {

bool WriteImageFile(const std::string& unixPath, const FramePixels& picture, int width, int height,
                    std::string* error);

}  // namespace media
