#include "IES.h"

#include "StringUtils.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Lines longer than this end the load: the reader never buffers without bound.
constexpr std::size_t kMaxLineLength = 1023;
// Real profiles table a few hundred angles; larger counts are refused before
// anything is allocated for them.
constexpr int kMaxAngles = 100000;
constexpr long long kMaxCells = 1000000;
constexpr int kLampDataPieces = 10;
constexpr int kVerticalCountPiece = 4;
constexpr int kHorizontalCountPiece = 5;
// A tilt table is a few dozen pairs; anything beyond is not a tilt table.
constexpr int kMaxTiltPairs = 10000;

// Reads one line ended by CR, LF or CRLF; the last line may lack an end.
// False at the end of the text, and for a line longer than kMaxLineLength.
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

// The non-empty pieces of a line, split at blanks and tabs.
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

// A leading "+" that from_chars does not take, as a C conversion would.
std::string_view WithoutPlus(std::string_view piece) {
    if (piece.size() > 1 && piece[0] == '+' && piece[1] != '+' && piece[1] != '-') return piece.substr(1);
    return piece;
}

// The number a piece begins with, in the classic notation whatever the
// locale; infinities and NaN do not count as numbers.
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

// Reads `count` numbers starting on a new line, over as many lines as they
// take; pieces that are not numbers are skipped, those after the last needed
// one on its line are ignored. False when the text ends first.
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

bool SkipList(std::istream& in, int count) {
    std::vector<float> ignored;
    return ReadList(in, count, ignored);
}

// Finds the TILT line; true with `tilt` holding the text after "TILT=".
bool FindTilt(std::istream& in, std::string& tilt) {
    std::string line;
    while (ReadLine(in, line)) {
        if (line.compare(0, 5, "TILT=") == 0) {
            tilt = line.substr(5);
            return true;
        }
    }
    return false;
}

// The tilt table that TILT=INCLUDE announces sits between the TILT line and
// the lamp data: the lamp-to-luminaire geometry, the number of pairs, then
// the angles and the multiplying factors. It is read past, not kept.
bool SkipIncludedTilt(std::istream& in, const std::string& tilt) {
    auto pieces = Pieces(tilt);
    if (pieces.size() != 1 || pieces[0] != "INCLUDE") return true;
    std::vector<float> header;
    if (!SkipList(in, 1) || !ReadList(in, 1, header)) return false;
    const float pairs = header[0];
    if (pairs < 0 || pairs > kMaxTiltPairs || pairs != std::floor(pairs)) return false;
    const int count = static_cast<int>(pairs);
    return SkipList(in, count) && SkipList(in, count);
}

// The ten lamp data pieces (a piece that is not a number still takes its
// place), then the ballast line. Only the two angle counts are kept.
bool ReadLampData(std::istream& in, int& verticalCount, int& horizontalCount) {
    std::string line;
    int position = 0;
    bool verticalRead = false, horizontalRead = false;
    while (position < kLampDataPieces) {
        if (!ReadLine(in, line)) return false;
        for (std::string_view piece : Pieces(line)) {
            ++position;
            if (position == kVerticalCountPiece) verticalRead = ScanInt(piece, verticalCount);
            if (position == kHorizontalCountPiece) horizontalRead = ScanInt(piece, horizontalCount);
            if (position == kLampDataPieces) break;
        }
    }
    if (!ReadLine(in, line)) return false; // ballast factor, future use, input watts
    return verticalRead && horizontalRead;
}

// Counts this reader can look up: a vertical bracket needs two angles, the
// symmetry decision one horizontal angle.
bool CountsUsable(int verticalCount, int horizontalCount) {
    if (verticalCount < 2 || horizontalCount < 1) return false;
    if (verticalCount > kMaxAngles || horizontalCount > kMaxAngles) return false;
    return static_cast<long long>(verticalCount) * horizontalCount <= kMaxCells;
}

// Equal or falling neighbours would make a bracket's divisor zero or
// negative; a shift that overflowed is no angle either.
bool StrictlyIncreasing(const std::vector<float>& angles) {
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!std::isfinite(angles[i])) return false;
        if (i > 0 && !(angles[i - 1] < angles[i])) return false;
    }
    return true;
}

// First index whose angle is at or above `angle`, bracketed with its lower
// neighbour; beyond the table the last two entries, at the start the first two.
void Bracket(const std::vector<float>& angles, float angle, int& low, int& high) {
    const int count = static_cast<int>(angles.size());
    high = count - 1;
    low = count - 2;
    for (int i = 0; i < count; ++i) {
        if (angle <= angles[i]) {
            high = i;
            low = i == 0 ? 1 : i - 1;
            return;
        }
    }
}

} // namespace

IES* IES::Load(const wchar_t* path) {
    if (!path) return nullptr;
    std::ifstream in(ToNarrow(path), std::ios::binary);
    if (!in) return nullptr;
    return Read(in);
}

IES* IES::Read(std::istream& in) {
    std::string tilt;
    int verticalCount = 0, horizontalCount = 0;
    if (!FindTilt(in, tilt) || !SkipIncludedTilt(in, tilt)) return nullptr;
    if (!ReadLampData(in, verticalCount, horizontalCount)) return nullptr;
    if (!CountsUsable(verticalCount, horizontalCount)) return nullptr;

    std::unique_ptr<IES> profile(new IES());
    profile->verticalCount_ = verticalCount;
    profile->horizontalCount_ = horizontalCount;
    if (!ReadList(in, verticalCount, profile->vertical_)) return nullptr;
    if (!ReadList(in, horizontalCount, profile->horizontal_)) return nullptr;

    double sum = 0;
    long long values = 0;
    profile->candela_.resize(static_cast<std::size_t>(horizontalCount));
    for (auto& row : profile->candela_) {
        if (!ReadList(in, verticalCount, row)) return nullptr;
        for (float value : row) sum += value;
        values += verticalCount;
    }
    if (values > 0) profile->average_ = static_cast<float>(sum / static_cast<double>(values));

    const float first = profile->horizontal_.front();
    for (float& angle : profile->horizontal_) angle -= first;
    if (!StrictlyIncreasing(profile->vertical_) || !StrictlyIncreasing(profile->horizontal_)) return nullptr;

    const float last = profile->horizontal_.back();
    if (horizontalCount == 1)
        profile->symmetry_ = kRotational;
    else if (last == 90)
        profile->symmetry_ = kQuadrant;
    else if (last == 360)
        profile->symmetry_ = kFullCircle;
    else
        profile->symmetry_ = kFullFromZero;
    return profile.release();
}

float IES::GetIntensity(float vertical, float horizontal) const {
    float d = symmetry_ == kFullCircle ? horizontal + 180 : std::fabs(horizontal);
    if (symmetry_ == kQuadrant && d > 90) d = 180 - d;
    if (d < 0) d = 0;

    int low = 0, high = 0;
    if (symmetry_ != kRotational) Bracket(horizontal_, d, low, high);
    int vlow = 0, vhigh = 0;
    Bracket(vertical_, vertical, vlow, vhigh);

    const float t = (vertical - vertical_[vlow]) / (vertical_[vhigh] - vertical_[vlow]);
    const auto& lowRow = candela_[low];
    const float a = lowRow[vlow] + (lowRow[vhigh] - lowRow[vlow]) * t;
    if (symmetry_ == kRotational) return a;
    const auto& highRow = candela_[high];
    const float b = highRow[vlow] + t * (highRow[vhigh] - highRow[vlow]);
    const float s = (d - horizontal_[low]) / (horizontal_[high] - horizontal_[low]);
    return a + s * (b - a);
}
