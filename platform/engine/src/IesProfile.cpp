#include "IesProfile.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

namespace kt {
namespace {

constexpr int kMaxAngles = 10000;

bool Increasing(const std::vector<float>& angles) {
    for (std::size_t i = 1; i < angles.size(); ++i)
        if (!(angles[i] > angles[i - 1])) return false;
    return true;
}

} // namespace

std::unique_ptr<IesProfile> IesProfile::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    std::string line;
    bool tilt = false;
    for (int lines = 0; !tilt && lines < 10000 && std::getline(in, line); ++lines) tilt = line.starts_with("TILT=");
    if (!tilt) return nullptr;
    // Numbers are read in the "C" locale whatever the process uses.
    std::stringstream rest;
    rest << in.rdbuf();
    rest.imbue(std::locale::classic());
    double lamp[13];
    for (double& v : lamp)
        if (!(rest >> v) || !std::isfinite(v)) return nullptr;
    double multiplier = lamp[2];
    // Counts are checked as read: a number past the int range must not be converted.
    if (!(lamp[3] >= 1 && lamp[3] <= kMaxAngles && lamp[4] >= 1 && lamp[4] <= kMaxAngles)) return nullptr;
    int nv = static_cast<int>(lamp[3]), nh = static_cast<int>(lamp[4]);
    auto profile = std::make_unique<IesProfile>();
    auto read = [&](std::vector<float>& out, std::size_t n) {
        out.resize(n);
        for (float& v : out) {
            double d;
            if (!(rest >> d) || !std::isfinite(d)) return false;
            v = static_cast<float>(d);
        }
        return true;
    };
    if (!read(profile->vertical_, nv) || !read(profile->horizontal_, nh) ||
        !read(profile->candela_, static_cast<std::size_t>(nv) * nh))
        return nullptr;
    if (!Increasing(profile->vertical_) || !Increasing(profile->horizontal_)) return nullptr;
    float peak = 0;
    for (float& c : profile->candela_) peak = std::max(peak, c = std::max(0.0f, static_cast<float>(c * multiplier)));
    if (!(peak > 0)) return nullptr;
    float first = profile->horizontal_.front();
    for (float& h : profile->horizontal_) h -= first;
    return profile;
}

float IesProfile::Interpolate(const std::vector<float>& angles, float a, int& index) {
    if (angles.size() < 2 || a <= angles.front()) return index = 0, 0.0f;
    if (a >= angles.back()) return index = static_cast<int>(angles.size()) - 2, 1.0f;
    index = static_cast<int>(std::upper_bound(angles.begin(), angles.end(), a) - angles.begin()) - 1;
    return (a - angles[index]) / (angles[index + 1] - angles[index]);
}

float IesProfile::Intensity(float vertical, float horizontal) const {
    // Fold the horizontal angle into the part of the circle the file tables.
    float h = std::fmod(std::fabs(horizontal), 360.0f), last = horizontal_.back();
    if (last <= 90 && h > 180) h = 360 - h;
    if (last <= 90 && h > 90) h = 180 - h;
    if (last <= 180 && h > 180) h = 360 - h;
    int vi, hi;
    float tv = Interpolate(vertical_, vertical, vi), th = Interpolate(horizontal_, h, hi);
    std::size_t nv = vertical_.size();
    auto at = [&](int row, int col) {
        return candela_[std::min<std::size_t>(row, horizontal_.size() - 1) * nv + std::min<std::size_t>(col, nv - 1)];
    };
    auto row = [&](int r) {
        return at(r, vi) * (1 - tv) + at(r, vi + 1) * tv;
    };
    return horizontal_.size() < 2 ? row(0) : row(hi) * (1 - th) + row(hi + 1) * th;
}

} // namespace kt
