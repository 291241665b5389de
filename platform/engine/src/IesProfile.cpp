#include "IesProfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace kt {

std::unique_ptr<IesProfile> IesProfile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? Read(in) : nullptr;
}

std::unique_ptr<IesProfile> IesProfile::Read(std::istream& in) {
    std::optional<photometry::IesTable> table = photometry::IesTable::Read(in);
    if (!table) return nullptr;
    return std::unique_ptr<IesProfile>(new IesProfile(std::move(*table)));
}

float IesProfile::Intensity(float vertical, float horizontal) const {
    // 0..180 degrees from the axis; the angle about it goes to the table as it is.
    const float v = std::isfinite(vertical) ? std::clamp(vertical, 0.0f, 180.0f) : 0.0f;
    const float candela = table_.Intensity(v, horizontal) * table_.Multiplier();
    // Extrapolated past the table, a falling edge may go below zero: no light then.
    return std::isfinite(candela) ? std::max(0.0f, candela) : 0.0f;
}

} // namespace kt
