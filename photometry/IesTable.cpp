/*
 * Reads an IES photometric file from a stream into angle lists and a candela grid, then answers
 * interpolated intensity lookups. Read calls the private helpers in file order (FindTilt,
 * SkipIncludedTilt, ReadLampData, CountsUsable, then ReadList for the vertical angles, the
 * horizontal angles and one row per horizontal angle). Every helper reads through ReadLine and
 * Pieces, so a failure anywhere yields no table. Intensity depends on Read's checks: with at least
 * two strictly rising angles, Bracket always returns two distinct indices, so its divisors are
 * never zero.
 */
#include "IesTable.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace photometry {

std::optional<IesTable> IesTable::Read(std::istream& in) {
    IesTable table;
    std::string tilt;
    int verticalCount = 0, horizontalCount = 0;
    if (!FindTilt(in, tilt) || !SkipIncludedTilt(in, tilt)) return std::nullopt;
    if (!table.ReadLampData(in, verticalCount, horizontalCount)) return std::nullopt;
    // Counts are checked before the resize below, so a huge count never allocates.
    if (!CountsUsable(verticalCount, horizontalCount)) return std::nullopt;
    if (!ReadList(in, verticalCount, table.vertical_) || !ReadList(in, horizontalCount, table.horizontal_))
        return std::nullopt;
    double sum = 0;
    // For example, 37 vertical and 5 horizontal angles give 5 rows of 37 values.
    table.candela_.resize(static_cast<std::size_t>(horizontalCount));
    for (std::vector<float>& row : table.candela_) {
        if (!ReadList(in, verticalCount, row)) return std::nullopt;
        for (float value : row) sum += value;
    }
    // Both counts are at least 1 here, so the divisor is never zero; the sum is kept in double.
    table.average_ = static_cast<float>(sum / (static_cast<double>(verticalCount) * horizontalCount));
    const float first = table.horizontal_.front();
    // For example, angles 90, 135, 180 become 0, 45, 90, which then selects kQuadrant.
    for (float& angle : table.horizontal_) angle -= first;
    // This runs after the shift, because subtracting the first angle can overflow to infinity.
    if (!StrictlyIncreasing(table.vertical_) || !StrictlyIncreasing(table.horizontal_)) return std::nullopt;
    const float last = table.horizontal_.back();
    // The shifted last angle decides the fold: 90 gives a quadrant, 360 a full circle, and any
    // other value a table from 0.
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

float IesTable::Intensity(float vertical, float horizontal) const {
    // An angle that is no number would bracket nothing; it counts as 0.
    const float h = std::isfinite(horizontal) ? horizontal : 0;
    // For a full circle, h = -30 gives d = 150. For a quadrant, h = 200 gives d = 200, which the
    // next line turns into -20 and the line after clamps to 0.
    float d = symmetry_ == kFullCircle ? h + 180 : std::fabs(h);
    if (symmetry_ == kQuadrant && d > 90) d = 180 - d;
    if (d < 0) d = 0;
    int low = 0, high = 0;
    if (symmetry_ != kRotational) Bracket(horizontal_, d, low, high);
    int vlow = 0, vhigh = 0;
    Bracket(vertical_, vertical, vlow, vhigh);
    // For vertical angles 0, 10, 20 and a lookup at 15, Bracket gives 1 and 2, so t = 0.5.
    const float t = (vertical - vertical_[vlow]) / (vertical_[vhigh] - vertical_[vlow]);
    const std::vector<float>& lowRow = candela_[low];
    const float a = lowRow[vlow] + (lowRow[vhigh] - lowRow[vlow]) * t;
    if (symmetry_ == kRotational) return a;
    const std::vector<float>& highRow = candela_[high];
    const float b = highRow[vlow] + t * (highRow[vhigh] - highRow[vlow]);
    const float s = (d - horizontal_[low]) / (horizontal_[high] - horizontal_[low]);
    return a + s * (b - a);
}

// Answers false at end of stream before any character, or when a line passes kMaxLineLength. A
// last line with no terminator still counts as a line.
bool IesTable::ReadLine(std::istream& in, std::string& line) {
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

// The views point into line, so they are valid only while that string lives and is unchanged.
std::vector<std::string_view> IesTable::Pieces(std::string_view line) {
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
std::string_view IesTable::WithoutPlus(std::string_view piece) {
    // "+5" becomes "5". "++5", "+-5" and a lone "+" are kept, so the scan rejects them.
    if (piece.size() > 1 && piece[0] == '+' && piece[1] != '+' && piece[1] != '-') return piece.substr(1);
    return piece;
}

// Infinities and NaN do not count as numbers.
bool IesTable::ScanFloat(std::string_view piece, float& value) {
    piece = WithoutPlus(piece);
    float parsed = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), parsed);
    // from_chars reports an out-of-range value as an error and reads the same notation in every
    // locale.
    if (error != std::errc() || end == piece.data() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool IesTable::ScanInt(std::string_view piece, int& value) {
    piece = WithoutPlus(piece);
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Only a leading integer is needed, so "37.0" reads as 37.
    return error == std::errc() && end != piece.data();
}

bool IesTable::ReadList(std::istream& in, int count, std::vector<float>& values) {
    values.clear();
    std::string line;
    // A count of 0 reads no line. Numbers after the count-th one on its line are dropped.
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

bool IesTable::FindTilt(std::istream& in, std::string& tilt) {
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
bool IesTable::SkipIncludedTilt(std::istream& in, const std::string& tilt) {
    const std::vector<std::string_view> pieces = Pieces(tilt);
    // Only a lone "INCLUDE" has a table to skip; any other TILT value is passed straight to the
    // lamp data.
    if (pieces.size() != 1 || pieces[0] != "INCLUDE") return true;
    std::vector<float> header, ignored;
    // The first value is the lamp geometry and is discarded; the second is the pair count.
    if (!ReadList(in, 1, ignored) || !ReadList(in, 1, header)) return false;
    const float pairs = header[0];
    // A fractional count such as 3.5 is refused, as is anything above kMaxTiltPairs.
    if (pairs < 0 || pairs > kMaxTiltPairs || pairs != std::floor(pairs)) return false;
    const int count = static_cast<int>(pairs);
    return ReadList(in, count, ignored) && ReadList(in, count, ignored);
}

// A candela multiplier that is not a number counts as 1.
bool IesTable::ReadLampData(std::istream& in, int& verticalCount, int& horizontalCount) {
    std::string line;
    int position = 0;
    bool verticalRead = false, horizontalRead = false;
    // Positions are counted across lines, and every piece advances the count, number or not.
    while (position < kLampDataPieces) {
        if (!ReadLine(in, line)) return false;
        for (std::string_view piece : Pieces(line)) {
            ++position;
            // ScanFloat leaves multiplier_ untouched on failure, so the reset to 1 is explicit.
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
bool IesTable::CountsUsable(int verticalCount, int horizontalCount) {
    if (verticalCount < 2 || horizontalCount < 1) return false;
    if (verticalCount > kMaxAngles || horizontalCount > kMaxAngles) return false;
    // The product is taken in long long because 100000 × 100000 would overflow int.
    return static_cast<long long>(verticalCount) * horizontalCount <= kMaxCells;
}

// Equal or falling neighbours would make a bracket's divisor zero or negative; a
// shift that overflowed is no angle either.
bool IesTable::StrictlyIncreasing(const std::vector<float>& angles) {
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!std::isfinite(angles[i])) return false;
        // The negated comparison also rejects equal neighbours.
        if (i > 0 && !(angles[i - 1] < angles[i])) return false;
    }
    return true;
}

// The first index whose angle is at or above `angle`, bracketed with its lower
// neighbour; beyond the table the last two entries, at the start the first two.
void IesTable::Bracket(const std::vector<float>& angles, float angle, int& low, int& high) {
    const int count = static_cast<int>(angles.size());
    high = count - 1;
    low = count - 2;
    // A NaN angle matches no entry, so the last two entries are used.
    for (int i = 0; i < count; ++i) {
        if (angle <= angles[i]) {
            high = i;
            low = i == 0 ? 1 : i - 1;
            return;
        }
    }
}

} // namespace photometry
