#pragma once
// A photometric profile read from an IES LM-63 text file: the luminous
// intensity of a luminaire tabled by direction. Immutable once read; counted,
// so the light that loaded it holds it and releases it. The reading rules and
// the lookup are those of IesTable, which the engine compiles too, so the web the
// light editor draws is the light a render casts.

#include "IesTable.h"
#include "reference_data.h"

#include <istream>
#include <vector>

class IES : public reference_data {
public:
    static constexpr int kFullFromZero = photometry::IesTable::kFullFromZero;
    static constexpr int kQuadrant = photometry::IesTable::kQuadrant;
    static constexpr int kRotational = photometry::IesTable::kRotational;
    static constexpr int kFullCircle = photometry::IesTable::kFullCircle;

    // The profile of the file (count 0), or null when the file cannot be
    // opened or is not a profile this reader can look up safely.
    static IES* Load(const wchar_t* path);
    // The same reader over text already open.
    static IES* Read(std::istream& in);

    // Interpolated candela value as written; both angles in degrees. Angles
    // beyond the table extrapolate from its last two entries.
    float GetIntensity(float vertical, float horizontal) const { return table_.Intensity(vertical, horizontal); }
    float GetAverageIntensity() const { return table_.Average(); }

    int GetSymmetry() const { return table_.SymmetryType(); }
    // Horizontal angles shifted so that the first is 0.
    const std::vector<float>& HorizontalAngles() const { return table_.Horizontal(); }
    const std::vector<float>& VerticalAngles() const { return table_.Vertical(); }
    // One row per horizontal angle, one value per vertical angle.
    const std::vector<std::vector<float>>& Candela() const { return table_.Candela(); }

private:
    explicit IES(photometry::IesTable table) : table_(std::move(table)) {}

    photometry::IesTable table_;
};
