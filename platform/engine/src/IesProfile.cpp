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
    // A direction: 0..180 degrees from the axis, -180..180 about it.
    const float v = std::isfinite(vertical) ? std::clamp(vertical, 0.0f, 180.0f) : 0.0f;
    float h = std::isfinite(horizontal) ? std::fmod(horizontal, 360.0f) : 0.0f;
    if (h >= 180) h -= 360;
    if (h < -180) h += 360;
    const float candela = table_.Intensity(v, h) * table_.Multiplier();
    // Extrapolated past the table, a falling edge may go below zero: no light then.
    return std::isfinite(candela) ? std::max(0.0f, candela) : 0.0f;
}

} // namespace kt
