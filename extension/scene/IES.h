#pragma once
// A photometric profile read from an IES LM-63 text file: the luminous
// intensity of a luminaire tabled by direction. Immutable once read; counted,
// so the light that loaded it holds it and releases it.

#include "reference_data.h"

#include <istream>
#include <vector>

class IES : public reference_data {
public:
    // How the horizontal angle of a lookup is folded onto the table.
    enum Symmetry {
        kFullFromZero = 0, // |h|
        kQuadrant = 1,     // folded into 0..90
        kRotational = 2,   // one horizontal angle: h is ignored
        kFullCircle = 3,   // h + 180
    };

    // The profile of the file (count 0), or null when the file cannot be
    // opened or is not a profile this reader can look up safely.
    static IES* Load(const wchar_t* path);
    // The same reader over text already open.
    static IES* Read(std::istream& in);

    // Interpolated candela value; both angles in degrees. Directions beyond
    // the table extrapolate from its last two entries.
    float GetIntensity(float vertical, float horizontal) const;
    float GetAverageIntensity() const { return average_; }

    int GetSymmetry() const { return symmetry_; }
    // Horizontal angles shifted so that the first is 0.
    const std::vector<float>& HorizontalAngles() const { return horizontal_; }
    const std::vector<float>& VerticalAngles() const { return vertical_; }
    // One row per horizontal angle, one value per vertical angle.
    const std::vector<std::vector<float>>& Candela() const { return candela_; }

private:
    IES() = default;

    std::vector<float> horizontal_;
    std::vector<float> vertical_;
    std::vector<std::vector<float>> candela_;
    int horizontalCount_ = 0;
    int verticalCount_ = 0;
    int symmetry_ = kRotational;
    float average_ = 0;
};
