#include "IesProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace kt {
namespace {

// The reading rules are the add-on's own (its light editor must call a file
// good exactly when a render can use it): lines end at CR, LF or CRLF and are
// at most kMaxLineLength long; numbers are read in the classic notation
// whatever the locale; a list takes its numbers over as many lines as they
// need, passing over pieces that are not numbers and ignoring what follows its
// last number on that line.
constexpr std::size_t kMaxLineLength = 1023;
constexpr int kMaxAngles = 100000;
constexpr long long kMaxCells = 1000000;
constexpr int kLampDataPieces = 10;
constexpr int kMultiplierPiece = 3;
constexpr int kVerticalCountPiece = 4;
constexpr int kHorizontalCountPiece = 5;
constexpr int kMaxTiltPairs = 10000;

bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::istream::int_type c = in.get();
    if (c == std::istream::traits_type::eof()) return false;
    while (c != std::istream::traits_type::eof()) {
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        if (line.size() == kMaxLineLength) return false;
        line.push_back(static_cast<char>(c));
        c = in.get();
    }
    return true;
}

std::vector<std::string_view> Pieces(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        pieces.push_back(line.substr(start, end - start));
        at = end;
    }
    return pieces;
}

std::string_view WithoutPlus(std::string_view piece) {
    if (piece.size() > 1 && piece[0] == '+' && piece[1] != '+' && piece[1] != '-') return piece.substr(1);
    return piece;
}

// Infinities and NaN do not count as numbers.
bool ScanFloat(std::string_view piece, float& value) {
    piece = WithoutPlus(piece);
    float parsed = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), parsed);
    if (error != std::errc() || end == piece.data() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ScanInt(std::string_view piece, int& value) {
    piece = WithoutPlus(piece);
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc() && end != piece.data();
}

bool ReadList(std::istream& in, int count, std::vector<float>& values) {
    values.clear();
    std::string line;
    while (static_cast<int>(values.size()) < count) {
        if (!ReadLine(in, line)) return false;
        for (std::string_view piece : Pieces(line)) {
            float value = 0;
            if (!ScanFloat(piece, value)) continue;
            values.push_back(value);
            if (static_cast<int>(values.size()) == count) break;
        }
    }
    return true;
}

bool FindTilt(std::istream& in, std::string& tilt) {
    std::string line;
    while (ReadLine(in, line))
        if (line.compare(0, 5, "TILT=") == 0) {
            tilt = line.substr(5);
            return true;
        }
    return false;
}

// TILT=INCLUDE puts the lamp-to-luminaire geometry, a pair count, the angles
// and their factors between the TILT line and the lamp data: read past.
bool SkipIncludedTilt(std::istream& in, const std::string& tilt) {
    auto pieces = Pieces(tilt);
    if (pieces.size() != 1 || pieces[0] != "INCLUDE") return true;
    std::vector<float> header, ignored;
    if (!ReadList(in, 1, ignored) || !ReadList(in, 1, header)) return false;
    const float pairs = header[0];
    if (pairs < 0 || pairs > kMaxTiltPairs || pairs != std::floor(pairs)) return false;
    const int count = static_cast<int>(pairs);
    return ReadList(in, count, ignored) && ReadList(in, count, ignored);
}

// Ten pieces, a piece that is not a number still taking its place, then the
// ballast line. A candela multiplier that is not a number counts as 1.
bool ReadLampData(std::istream& in, float& multiplier, int& verticalCount, int& horizontalCount) {
    std::string line;
    int position = 0;
    bool verticalRead = false, horizontalRead = false;
    multiplier = 1;
    while (position < kLampDataPieces) {
        if (!ReadLine(in, line)) return false;
        for (std::string_view piece : Pieces(line)) {
            ++position;
            if (position == kMultiplierPiece && !ScanFloat(piece, multiplier)) multiplier = 1;
            if (position == kVerticalCountPiece) verticalRead = ScanInt(piece, verticalCount);
            if (position == kHorizontalCountPiece) horizontalRead = ScanInt(piece, horizontalCount);
            if (position == kLampDataPieces) break;
        }
    }
    if (!ReadLine(in, line)) return false;
    return verticalRead && horizontalRead;
}

bool CountsUsable(int verticalCount, int horizontalCount) {
    if (verticalCount < 2 || horizontalCount < 1) return false;
    if (verticalCount > kMaxAngles || horizontalCount > kMaxAngles) return false;
    return static_cast<long long>(verticalCount) * horizontalCount <= kMaxCells;
}

bool StrictlyIncreasing(const std::vector<float>& angles) {
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!std::isfinite(angles[i])) return false;
        if (i > 0 && !(angles[i - 1] < angles[i])) return false;
    }
    return true;
}

} // namespace

std::unique_ptr<IesProfile> IesProfile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? Read(in) : nullptr;
}

std::unique_ptr<IesProfile> IesProfile::Read(std::istream& in) {
    std::string tilt;
    float multiplier = 1;
    int nv = 0, nh = 0;
    if (!FindTilt(in, tilt) || !SkipIncludedTilt(in, tilt)) return nullptr;
    if (!ReadLampData(in, multiplier, nv, nh) || !CountsUsable(nv, nh)) return nullptr;
    auto profile = std::unique_ptr<IesProfile>(new IesProfile());
    if (!ReadList(in, nv, profile->vertical_) || !ReadList(in, nh, profile->horizontal_)) return nullptr;
    profile->candela_.reserve(static_cast<std::size_t>(nv) * nh);
    std::vector<float> row;
    for (int h = 0; h < nh; ++h) {
        if (!ReadList(in, nv, row)) return nullptr;
        for (float c : row) profile->candela_.push_back(std::max(0.0f, c * multiplier));
    }
    const float first = profile->horizontal_.front();
    for (float& angle : profile->horizontal_) angle -= first;
    if (!StrictlyIncreasing(profile->vertical_) || !StrictlyIncreasing(profile->horizontal_)) return nullptr;
    return profile;
}

// The bracket of `a` in `angles` (at least two of them): its lower index and
// the share of the way to the next. Past either end, and for an angle that is
// not a number, the nearest end.
float IesProfile::Interpolate(const std::vector<float>& angles, float a, int& index) {
    const int last = static_cast<int>(angles.size()) - 1;
    if (last < 1 || !(a > angles.front())) return index = 0, 0.0f;
    if (!(a < angles.back())) return index = last - 1, 1.0f;
    index = static_cast<int>(std::upper_bound(angles.begin(), angles.end(), a) - angles.begin()) - 1;
    index = std::clamp(index, 0, last - 1);
    return (a - angles[index]) / (angles[index + 1] - angles[index]);
}

float IesProfile::Intensity(float vertical, float horizontal) const {
    // Fold the horizontal angle into the part of the circle the file tables.
    float h = std::isfinite(horizontal) ? std::fmod(std::fabs(horizontal), 360.0f) : 0.0f, last = horizontal_.back();
    if (last <= 90 && h > 180) h = 360 - h;
    if (last <= 90 && h > 90) h = 180 - h;
    if (last <= 180 && h > 180) h = 360 - h;
    int vi, hi;
    float tv = Interpolate(vertical_, vertical, vi), th = horizontal_.size() < 2 ? 0 : Interpolate(horizontal_, h, hi);
    std::size_t nv = vertical_.size();
    auto row = [&](std::size_t r) {
        return candela_[r * nv + vi] * (1 - tv) + candela_[r * nv + vi + 1] * tv;
    };
    return horizontal_.size() < 2 ? row(0) : row(hi) * (1 - th) + row(hi + 1) * th;
}

} // namespace kt
