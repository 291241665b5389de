/*
 * An IES LM-63 photometric file as the light editor draws it and the engine
 * shines it: one reader and one intensity lookup, so that the web the editor
 * shows is the light a render casts. The engine stand-in compiles this same
 * source, so the two cannot drift apart.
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
 * Lookup: the horizontal angle is folded by the table's symmetry as it is
 * given, with no turn taken off (one that is no number counts as 0): a full
 * circle's 0..360 rows answer -180..180, and 180..360 reads past its last row.
 * Then both angles are bracketed and interpolated; beyond the table the last
 * two (or the first two) entries extrapolate.
 */
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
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

} // namespace photometry
