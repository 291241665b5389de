// Pictures that textures, projectors and the in-progress file use, read and
// written through FreeImage. Pixels are kept as float RGBA, top row first.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RenderMath.h"
#include "HeaderClaim.h"

namespace kt {

class BitmapImage {
public:
    // Null when the file is missing or not a picture FreeImage reads, or its header claims more than its bytes can
    // hold; *why says which.
    static std::shared_ptr<const BitmapImage> Load(const std::string& path, Unreadable* why = nullptr);
    // Why Load would refuse the file before decoding a pixel; kNone when it would decode it.
    static Unreadable Check(const std::string& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bilinear, repeating; v = 0 is the bottom row, as texture coordinates go.
    Vec3 Colour(float u, float v) const;
    float Alpha(float u, float v) const;

    // Writes float RGB pixels (top row first): 8-bit formats clamped, HDR, EXR
    // and float TIFF as floats. The format follows the file name; false for a
    // name FreeImage cannot write or a failed write.
    static bool Save(const std::string& path, const float* rgb, int width, int height);

private:
    float Channel(float u, float v, int channel) const;

    int width_ = 0, height_ = 0;
    std::vector<float> rgba_;
};

// One load per file for the length of a render.
class BitmapCache {
public:
    std::shared_ptr<const BitmapImage> Get(const std::string& path);
    struct Failure {
        std::string path;
        Unreadable why;
    };
    // Files named but unreadable, for the render's closing message.
    std::vector<std::string> Failures() const;
    std::vector<Failure> FailuresWithReasons() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const BitmapImage>> images_;
    std::vector<Failure> failures_;
};

} // namespace kt
