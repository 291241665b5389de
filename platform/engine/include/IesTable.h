/*
 * An IES LM-63 photometric file as the light editor draws it and the engine
 * shines it: one reader and one intensity lookup, so that the web the editor
 * shows is the light a render casts. Header-only, so that the add-on and the
 * engine each compile the same text.
 *
 * Reading: lines end at CR, LF or CRLF and are at most 1023 characters long;
 * lines are skipped up to the one starting "TILT="; a TILT=INCLUDE table after
 * it is read past; ten lamp data pieces follow (a piece that is not a number
 * still takes its place; the third is the candela multiplier, the fourth and
 * fifth the vertical and horizontal angle counts), then the ballast line. Each
 * list starts on a new line and takes its numbers over as many lines as they
 * need, in the classic notation whatever the locale, passing over pieces that
 * are not finite numbers and ignoring what follows its last number on a line.
 * Horizontal angles are shifted so that the first is 0. A file whose counts
 * are unusable (fewer than two vertical or one horizontal angle, or past the
 * limits), whose angles do not rise, or that ends early is no table.
 *
 * Lookup: the horizontal angle is folded by the table's symmetry, then both
 * angles are bracketed and interpolated; beyond the table the last two (or the
 * first two) entries extrapolate.
 */
#ifndef IES_TABLE_H
#define IES_TABLE_H

#include <charconv>
#include <cmath>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace photometry {

class IesTable {
public:
    // How the horizontal angle of a lookup is folded onto the table.
    enum Symmetry {
        kFullFromZero = 0, // |h|
        kQuadrant = 1,     // folded into 0..90
        kRotational = 2,   // one horizontal angle: h is ignored
        kFullCircle = 3,   // h + 180
    };

    static std::optional<IesTable> Read(std::istream& in);

    // Interpolated candela value as written (the multiplier not applied); both
    // angles in degrees.
    float Intensity(float vertical, float horizontal) const;

    const std::vector<float>& Vertical() const { return vertical_; }
    const std::vector<float>& Horizontal() const { return horizontal_; }
    // One row per horizontal angle, one value per vertical angle.
    const std::vector<std::vector<float>>& Candela() const { return candela_; }
    float Multiplier() const { return multiplier_; }
    // The mean of every candela value as written.
    float Average() const { return average_; }
    int SymmetryType() const { return symmetry_; }

private:
    static constexpr std::size_t kMaxLineLength = 1023;
    // Real profiles table a few hundred angles; larger counts are refused before
    // anything is allocated for them.
    static constexpr int kMaxAngles = 100000;
    static constexpr long long kMaxCells = 1000000;
    static constexpr int kLampDataPieces = 10;
    static constexpr int kMultiplierPiece = 3;
    static constexpr int kVerticalCountPiece = 4;
    static constexpr int kHorizontalCountPiece = 5;
    // A tilt table is a few dozen pairs; anything beyond is not a tilt table.
    static constexpr int kMaxTiltPairs = 10000;

    static bool ReadLine(std::istream& in, std::string& line);
    static std::vector<std::string_view> Pieces(std::string_view line);
    static std::string_view WithoutPlus(std::string_view piece);
    static bool ScanFloat(std::string_view piece, float& value);
    static bool ScanInt(std::string_view piece, int& value);
    static bool ReadList(std::istream& in, int count, std::vector<float>& values);
    static bool FindTilt(std::istream& in, std::string& tilt);
    static bool SkipIncludedTilt(std::istream& in, const std::string& tilt);
    bool ReadLampData(std::istream& in, int& verticalCount, int& horizontalCount);
    static bool CountsUsable(int verticalCount, int horizontalCount);
    static bool StrictlyIncreasing(const std::vector<float>& angles);
    static void Bracket(const std::vector<float>& angles, float angle, int& low, int& high);

    std::vector<float> vertical_, horizontal_;
    std::vector<std::vector<float>> candela_;
    float multiplier_ = 1;
    float average_ = 0;
    int symmetry_ = kRotational;
};

inline std::optional<IesTable> IesTable::Read(std::istream& in) {
    IesTable table;
    std::string tilt;
    int verticalCount = 0, horizontalCount = 0;
    if (!FindTilt(in, tilt) || !SkipIncludedTilt(in, tilt)) return std::nullopt;
    if (!table.ReadLampData(in, verticalCount, horizontalCount)) return std::nullopt;
    if (!CountsUsable(verticalCount, horizontalCount)) return std::nullopt;
    if (!ReadList(in, verticalCount, table.vertical_) || !ReadList(in, horizontalCount, table.horizontal_))
        return std::nullopt;
    double sum = 0;
    table.candela_.resize(static_cast<std::size_t>(horizontalCount));
    for (std::vector<float>& row : table.candela_) {
        if (!ReadList(in, verticalCount, row)) return std::nullopt;
        for (float value : row) sum += value;
    }
    table.average_ = static_cast<float>(sum / (static_cast<double>(verticalCount) * horizontalCount));
    const float first = table.horizontal_.front();
    for (float& angle : table.horizontal_) angle -= first;
    if (!StrictlyIncreasing(table.vertical_) || !StrictlyIncreasing(table.horizontal_)) return std::nullopt;
    const float last = table.horizontal_.back();
    if (horizontalCount == 1)
        table.symmetry_ = kRotational;
    else if (last == 90)
        table.symmetry_ = kQuadrant;
    else if (last == 360)
        table.symmetry_ = kFullCircle;
    else
        table.symmetry_ = kFullFromZero;
    return table;
}

inline float IesTable::Intensity(float vertical, float horizontal) const {
    float d = symmetry_ == kFullCircle ? horizontal + 180 : std::fabs(horizontal);
    if (symmetry_ == kQuadrant && d > 90) d = 180 - d;
    if (d < 0) d = 0;
    int low = 0, high = 0;
    if (symmetry_ != kRotational) Bracket(horizontal_, d, low, high);
    int vlow = 0, vhigh = 0;
    Bracket(vertical_, vertical, vlow, vhigh);
    const float t = (vertical - vertical_[vlow]) / (vertical_[vhigh] - vertical_[vlow]);
    const std::vector<float>& lowRow = candela_[low];
    const float a = lowRow[vlow] + (lowRow[vhigh] - lowRow[vlow]) * t;
    if (symmetry_ == kRotational) return a;
    const std::vector<float>& highRow = candela_[high];
    const float b = highRow[vlow] + t * (highRow[vhigh] - highRow[vlow]);
    const float s = (d - horizontal_[low]) / (horizontal_[high] - horizontal_[low]);
    return a + s * (b - a);
}

inline bool IesTable::ReadLine(std::istream& in, std::string& line) {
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

inline std::vector<std::string_view> IesTable::Pieces(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        pieces.push_back(line.substr(start, end - start));
        at = end;
    }
    return pieces;
}

// A leading "+" that from_chars does not take, as a C conversion would.
inline std::string_view IesTable::WithoutPlus(std::string_view piece) {
    if (piece.size() > 1 && piece[0] == '+' && piece[1] != '+' && piece[1] != '-') return piece.substr(1);
    return piece;
}

// Infinities and NaN do not count as numbers.
inline bool IesTable::ScanFloat(std::string_view piece, float& value) {
    piece = WithoutPlus(piece);
    float parsed = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), parsed);
    if (error != std::errc() || end == piece.data() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

inline bool IesTable::ScanInt(std::string_view piece, int& value) {
    piece = WithoutPlus(piece);
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc() && end != piece.data();
}

inline bool IesTable::ReadList(std::istream& in, int count, std::vector<float>& values) {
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

inline bool IesTable::FindTilt(std::istream& in, std::string& tilt) {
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
inline bool IesTable::SkipIncludedTilt(std::istream& in, const std::string& tilt) {
    const std::vector<std::string_view> pieces = Pieces(tilt);
    if (pieces.size() != 1 || pieces[0] != "INCLUDE") return true;
    std::vector<float> header, ignored;
    if (!ReadList(in, 1, ignored) || !ReadList(in, 1, header)) return false;
    const float pairs = header[0];
    if (pairs < 0 || pairs > kMaxTiltPairs || pairs != std::floor(pairs)) return false;
    const int count = static_cast<int>(pairs);
    return ReadList(in, count, ignored) && ReadList(in, count, ignored);
}

// A candela multiplier that is not a number counts as 1.
inline bool IesTable::ReadLampData(std::istream& in, int& verticalCount, int& horizontalCount) {
    std::string line;
    int position = 0;
    bool verticalRead = false, horizontalRead = false;
    while (position < kLampDataPieces) {
        if (!ReadLine(in, line)) return false;
        for (std::string_view piece : Pieces(line)) {
            ++position;
            if (position == kMultiplierPiece && !ScanFloat(piece, multiplier_)) multiplier_ = 1;
            if (position == kVerticalCountPiece) verticalRead = ScanInt(piece, verticalCount);
            if (position == kHorizontalCountPiece) horizontalRead = ScanInt(piece, horizontalCount);
            if (position == kLampDataPieces) break;
        }
    }
    if (!ReadLine(in, line)) return false; // ballast factor, future use, input watts
    return verticalRead && horizontalRead;
}

// Counts a lookup can use: a vertical bracket needs two angles, the symmetry one
// horizontal angle.
inline bool IesTable::CountsUsable(int verticalCount, int horizontalCount) {
    if (verticalCount < 2 || horizontalCount < 1) return false;
    if (verticalCount > kMaxAngles || horizontalCount > kMaxAngles) return false;
    return static_cast<long long>(verticalCount) * horizontalCount <= kMaxCells;
}

// Equal or falling neighbours would make a bracket's divisor zero or negative; a
// shift that overflowed is no angle either.
inline bool IesTable::StrictlyIncreasing(const std::vector<float>& angles) {
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!std::isfinite(angles[i])) return false;
        if (i > 0 && !(angles[i - 1] < angles[i])) return false;
    }
    return true;
}

// The first index whose angle is at or above `angle`, bracketed with its lower
// neighbour; beyond the table the last two entries, at the start the first two.
inline void IesTable::Bracket(const std::vector<float>& angles, float angle, int& low, int& high) {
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

} // namespace photometry

#endif
