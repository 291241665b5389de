// The light distribution of an IES LM-63 photometric file, as the engine's
// IES lights shine it: the table's lookup (the one the add-on's light editor
// draws with) times the file's candela multiplier, never below zero.
#pragma once
#include <istream>
#include <memory>
#include <string>

#include "IesTable.h"

namespace kt {

class IesProfile {
public:
    // Null for a file that cannot be read or is not a usable profile.
    static std::unique_ptr<IesProfile> Load(const std::string& path);
    // The same over text already open.
    static std::unique_ptr<IesProfile> Read(std::istream& in);

    // vertical: degrees from the light's axis, taken into 0..180 (no number as
    // 0); horizontal: degrees about it, looked up as the light editor does.
    float Intensity(float vertical, float horizontal) const;

private:
    explicit IesProfile(photometry::IesTable table) : table_(std::move(table)) {}

    photometry::IesTable table_;
};

} // namespace kt
