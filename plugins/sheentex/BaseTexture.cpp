/*
 * Holds the noise parameters and turns a seed into three hash constants, from which LatticeNoise
 * hashes the eight corners of the lattice cell around a point and blends them with cosine weights;
 * FractalNoise sums octaves of that. The engine addresses parameters and groups by absolute
 * number: the base answers its five parameters and group 0 itself, and DerivedIndex and IsGroup
 * shift and range-check every other number before it reaches a derived hook. Setting the seed
 * rebuilds constants_ at once, so evaluation only reads it.
 */
#include "BaseTexture.h"

#include "PluginStrings.h"
#include "SeedTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace orvelle::textures {

namespace {

// Indexed by the constants below, so the order of the names must match kTurbulence through kSeed.
const char* const kOwnParameterNames[] = {"Turbulence", "Octaves", "Omega", "Variation", "Seed"};
constexpr int kTurbulence = 0, kOctaves = 1, kOmega = 2, kVariation = 3, kSeed = 4;

// The lattice cell of one coordinate, the offset into it and the side on which the neighbour cell lies. Lattice
// arithmetic wraps at 32 bits, so the cell is the truncated coordinate modulo 2^32: exact where a plain conversion
// fits, and still defined where it would overflow (high octaves reach far beyond 2^31).
struct Axis {
    std::uint32_t cell = 0;
    double offset = 0.0;
    std::uint32_t step = 1; // +1, or -1 as 0xffffffff
};

// Truncation goes toward zero, so the offset keeps the sign of x and the neighbour lies on that
// side: x = -2.3 gives cell 0xfffffffe, offset about -0.3 and step ~0u, so the neighbour cell is
// -3.
Axis SplitAxis(double x) noexcept {
    // Below 2^62 in size the 64-bit conversion truncates exactly (and is one instruction, where trunc is a call on
    // the baseline instruction set), and its low 32 bits are the wrapped cell.
    if (std::fabs(x) < 4611686018427387904.0) {
        const auto whole = static_cast<std::int64_t>(x);
        return {static_cast<std::uint32_t>(whole), x - static_cast<double>(whole), x < 0.0 ? ~0u : 1u};
    }
    // Infinity and NaN give the default Axis (cell 0, offset 0, step 1), the same as the
    // coordinate 0.
    if (!std::isfinite(x)) return {};
    const double whole = std::trunc(x);
    // fmod keeps the sign and stays within 2^32 either way, so the 64-bit conversion fits, and the
    // unsigned conversion wraps a negative remainder modulo 2^32.
    const auto cell = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(whole, 4294967296.0)));
    return {cell, x - whole, x < 0.0 ? ~0u : 1u};
}

// (1 - cos(offset x 3.141596)) / 2 for an offset in (-1, 1), written as sin^2(offset x 3.141596 / 2): the sine's
// Taylor series to the 21st power leaves out less than 2e-18 over the whole half period, and costs less than a call
// to cos, which the noise makes three times an octave.
double CosineWeight(double offset) noexcept {
    const double u = offset * 3.141596 * 0.5;
    const double u2 = u * u;
    double series = 1.0 / 51090942171709440000.0; // 1 / 21!
    constexpr double kInverseFactorials[] = {-1.0 / 121645100408832000.0,
                                             1.0 / 355687428096000.0,
                                             -1.0 / 1307674368000.0,
                                             1.0 / 6227020800.0,
                                             -1.0 / 39916800.0,
                                             1.0 / 362880.0,
                                             -1.0 / 5040.0,
                                             1.0 / 120.0,
                                             -1.0 / 6.0,
                                             1.0};
    // Horner's scheme in u squared, from the highest power down; the last coefficient 1 makes u
    // times series the sine.
    for (double c : kInverseFactorials) series = series * u2 + c;
    const double sine = u * series;
    // Squaring makes the weight the same for offsets of either sign, so a negative offset weighs
    // its neighbour on the negative side just as a positive one does; offset 0 gives weight 0.
    return sine * sine;
}

double LatticeValue(std::uint32_t m, const SeedConstants& c) noexcept {
    // Scrambles the lattice number; every product and sum wraps modulo 2^32, and the mask keeps 31
    // bits, so h lies in [0, 2^31 - 1].
    const std::uint32_t k = m ^ (m << 13);
    const std::uint32_t h = ((c.c0 * k * k + c.c1) * k + c.c2) & 0x7fffffffu;
    // h / 2^30 lies in [0, 2), so the value lies in (-1, 1]: h = 0 gives 1, h = 2^30 gives 0.
    return 1.0 - h / 1073741824.0;
}

double Mix(double from, double to, double weight) noexcept {
    return from * (1.0 - weight) + weight * to;
}

} // namespace

// Starts the constants from the same seed as seed_, which SetIntegerParameter relies on when it
// skips rebuilding an unchanged seed.
BaseTexture::BaseTexture() : constants_(MakeSeedConstants(kDefaultSeed)) {}

SeedConstants BaseTexture::MakeSeedConstants(int seed) noexcept {
    // Only the low 8 bits of the seed choose the row: -1 picks entry 255, and seeds 256 apart give
    // the same constants.
    const double* row = kSeedRows[kSeedPermutation[static_cast<std::uint32_t>(seed) & 0xffu]];
    // Each constant is a fixed floor plus a scaled table entry, truncated toward zero by the
    // conversion.
    return {1000u + static_cast<std::uint32_t>(9000.0 * row[0]),
            100000u + static_cast<std::uint32_t>(999000.0 * row[1]),
            1000000000u + static_cast<std::uint32_t>(1000000000.0 * row[2])};
}

double BaseTexture::LatticeNoise(double x, double y, double z) const noexcept {
    const Axis ax = SplitAxis(x), ay = SplitAxis(y), az = SplitAxis(z);
    const double wx = CosineWeight(ax.offset), wy = CosineWeight(ay.offset), wz = CosineWeight(az.offset);
    // Cells fold into one hash number with multipliers 1, 57 and 31, all wrapping modulo 2^32; the
    // steps carry the same multipliers, so a y step of ~0u becomes -57 and the y neighbour of n is
    // n - 57.
    const std::uint32_t n = ax.cell + 57u * ay.cell + 31u * az.cell;
    const std::uint32_t dx = ax.step, dy = 57u * ay.step, dz = 31u * az.step;
    // The eight corners are blended x first, then y, then z: along_x mixes one corner with its x
    // neighbour, along_y mixes two such pairs.
    auto along_x = [&](std::uint32_t m) {
        return Mix(LatticeValue(m, constants_), LatticeValue(m + dx, constants_), wx);
    };
    auto along_y = [&](std::uint32_t m) {
        return Mix(along_x(m), along_x(m + dy), wy);
    };
    return Mix(along_y(n), along_y(n + dz), wz);
}

double BaseTexture::FractalNoise(double x, double y, double z) const noexcept {
    // Zero or negative octaves run no loop and give 0.
    const int octaves = std::min<std::int32_t>(octaves_, kMaxOctaves);
    // Example: octaves 3, omega 0.15 and variation 1.5 sum noise at frequencies about 0.15, 0.3
    // and 0.6 with amplitudes 1, 0.667 and 0.444.
    double sum = 0.0, amplitude = 1.0, frequency = omega_;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * LatticeNoise(x * frequency, y * frequency, z * frequency);
        frequency *= 2.0;
        // A variation of 0 weighs the next octave without bound, as a vanishing one does (and divides by nothing).
        amplitude = variation_ != 0.0 ? amplitude / variation_ : std::numeric_limits<double>::infinity();
    }
    return sum;
}

TheaPlugin::Object* BaseTexture::Clone() const noexcept {
    // Copies every parameter and the seed constants, so the clone evaluates the same noise; null
    // when there is no memory.
    return new (std::nothrow) BaseTexture(*this);
}
TheaPlugin::PluginString BaseTexture::GetName() const noexcept {
    return TheaPlugin::CopyString("Base Texture");
}
TheaPlugin::PluginString BaseTexture::GetVersion() const noexcept {
    return TheaPlugin::CopyString("1.0");
}
TheaPlugin::PluginString BaseTexture::GetDescription() const noexcept {
    return TheaPlugin::CopyString("Base Veskar texture for Thea");
}

// Example with two subclass parameters: index 6 gives 1, while index 7 and index 3 give -1.
int BaseTexture::DerivedIndex(int index) const noexcept {
    // Checked before the subtraction, which would overflow for the most negative numbers.
    if (index < kOwnParameterCount) return -1;
    const int derived = index - kOwnParameterCount;
    return derived < GetDerivedParameterCount() ? derived : -1;
}

int BaseTexture::GetParameterCount() const noexcept {
    return kOwnParameterCount + GetDerivedParameterCount();
}

TheaPlugin::PluginString BaseTexture::GetParameterName(int index) const noexcept {
    if (index >= 0 && index < kOwnParameterCount) return TheaPlugin::CopyString(kOwnParameterNames[index]);
    const int derived = DerivedIndex(index);
    return derived >= 0 ? GetDerivedParameterName(derived) : TheaPlugin::PluginString{};
}

TheaPlugin::PluginStringList BaseTexture::GetParameterOptions(int index) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 ? GetDerivedParameterOptions(derived) : TheaPlugin::PluginStringList{};
}

TheaPlugin::PluginString BaseTexture::GetParameterLabel(int index) const noexcept {
    return GetParameterName(index);
}

// Hiding changes only the type reported here; GetRealParameter and SetRealParameter still read and
// write a hidden parameter.
int BaseTexture::GetParameterType(int index) const noexcept {
    using namespace TheaPlugin;
    switch (index) {
    case kTurbulence:
        return HidesTurbulence() ? kParameterNotOffered : kParameterReal;
    case kOctaves:
    case kSeed:
        return kParameterInteger;
    case kOmega:
        return HidesOmega() ? kParameterNotOffered : kParameterReal;
    case kVariation:
        return HidesVariation() ? kParameterNotOffered : kParameterReal;
    default: {
        const int derived = DerivedIndex(index);
        return derived >= 0 ? GetDerivedParameterType(derived) : kParameterNotOffered;
    }
    }
}

// The untyped accessors serve no own parameter, so only subclass numbers reach the hooks.
bool BaseTexture::GetParameterValueA(int index, void* value) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && GetDerivedParameterValueA(derived, value);
}

bool BaseTexture::GetParameterValueB(int index, void* value) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && GetDerivedParameterValueB(derived, value);
}

bool BaseTexture::GetParameterValueC(int index, void* value) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && GetDerivedParameterValueC(derived, value);
}

bool BaseTexture::GetParameterValueD(int index, void* value) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && GetDerivedParameterValueD(derived, value);
}

bool BaseTexture::GetParameterValueE(int index, void* value) const noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && GetDerivedParameterValueE(derived, value);
}

bool BaseTexture::SetParameterValueF(int index, const void* value) noexcept {
    const int derived = DerivedIndex(index);
    return derived >= 0 && SetDerivedParameterValueF(derived, value);
}

bool BaseTexture::GetRealParameter(int index, float* value) const noexcept {
    // Null output is refused before any case, so no derived hook receives a null pointer.
    if (value == nullptr) return false;
    switch (index) {
    case kTurbulence:
        *value = turbulence_;
        return true;
    case kOmega:
        *value = omega_;
        return true;
    case kVariation:
        *value = variation_;
        return true;
    default: {
        const int derived = DerivedIndex(index);
        return derived >= 0 && GetDerivedRealParameter(derived, value);
    }
    }
}

bool BaseTexture::SetRealParameter(int index, float value) noexcept {
    // Values are stored as given: octaves are clamped only in FractalNoise, and a variation of 0
    // is handled there.
    switch (index) {
    case kTurbulence:
        turbulence_ = value;
        return true;
    case kOmega:
        omega_ = value;
        return true;
    case kVariation:
        variation_ = value;
        return true;
    default: {
        const int derived = DerivedIndex(index);
        return derived >= 0 && SetDerivedRealParameter(derived, value);
    }
    }
}

bool BaseTexture::GetIntegerParameter(int index, int* value) const noexcept {
    if (value == nullptr) return false;
    switch (index) {
    case kOctaves:
        *value = octaves_;
        return true;
    case kSeed:
        *value = seed_;
        return true;
    default: {
        const int derived = DerivedIndex(index);
        return derived >= 0 && GetDerivedIntegerParameter(derived, value);
    }
    }
}

bool BaseTexture::SetIntegerParameter(int index, int value) noexcept {
    switch (index) {
    case kOctaves:
        octaves_ = value;
        return true;
    case kSeed:
        // Constants are rebuilt only on a change, which stays correct because constants_ always
        // matches seed_.
        if (value != seed_) constants_ = MakeSeedConstants(value);
        seed_ = value;
        return true;
    default: {
        const int derived = DerivedIndex(index);
        return derived >= 0 && SetDerivedIntegerParameter(derived, value);
    }
    }
}

int BaseTexture::GetGroupCount() const noexcept {
    // Group 0 is the base's "Noise"; subclass group g is reported as group 1 + g.
    return 1 + GetDerivedGroupCount();
}

TheaPlugin::PluginString BaseTexture::GetGroupName(int group) const noexcept {
    if (group == 0) return TheaPlugin::CopyString("Noise");
    // IsGroup bounds the number by GetGroupCount, so group - 1 is always within the subclass's
    // count.
    return IsGroup(group) ? GetDerivedGroupName(group - 1) : TheaPlugin::PluginString{};
}

int BaseTexture::GetGroupParameterCount(int group) const noexcept {
    if (group == 0) return kOwnParameterCount;
    return IsGroup(group) ? GetDerivedGroupParameterCount(group - 1) : 0;
}

int BaseTexture::GetGroupParameterIndex(int group, int k) const noexcept {
    // k is checked against the group's own count, and for a subclass group the hook's answer is
    // shifted past the base's five: a hook answer of 2 becomes parameter 7.
    if (!IsGroup(group) || k < 0 || k >= GetGroupParameterCount(group)) return -1;
    if (group == 0) return k;
    const int derived = GetDerivedGroupParameterIndex(group - 1, k);
    return derived >= 0 ? kOwnParameterCount + derived : -1;
}

void BaseTexture::Evaluate(const TheaPlugin::TextureEvaluationContext*) const noexcept {}

// With both default counts 0, DerivedIndex and IsGroup reject every subclass number, so the
// per-parameter and per-group defaults below are never reached from the base.
int BaseTexture::GetDerivedGroupCount() const noexcept {
    return 0;
}
TheaPlugin::PluginString BaseTexture::GetDerivedGroupName(int) const noexcept {
    return TheaPlugin::CopyString("");
}
int BaseTexture::GetDerivedGroupParameterCount(int) const noexcept {
    return 0;
}
int BaseTexture::GetDerivedGroupParameterIndex(int, int k) const noexcept {
    return k;
}
int BaseTexture::GetDerivedParameterCount() const noexcept {
    return 0;
}
TheaPlugin::PluginString BaseTexture::GetDerivedParameterName(int) const noexcept {
    return TheaPlugin::CopyString("NA");
}
int BaseTexture::GetDerivedParameterType(int) const noexcept {
    return TheaPlugin::kParameterReal;
}
bool BaseTexture::GetDerivedParameterValueA(int, void*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedParameterValueB(int, void*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedParameterValueC(int, void*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedIntegerParameter(int, int*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedRealParameter(int, float*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedParameterValueD(int, void*) const noexcept {
    return false;
}
bool BaseTexture::GetDerivedParameterValueE(int, void*) const noexcept {
    return false;
}
bool BaseTexture::SetDerivedParameterValueF(int, const void*) noexcept {
    return false;
}
bool BaseTexture::SetDerivedIntegerParameter(int, int) noexcept {
    return false;
}
bool BaseTexture::SetDerivedRealParameter(int, float) noexcept {
    return false;
}
TheaPlugin::PluginStringList BaseTexture::GetDerivedParameterOptions(int) const noexcept {
    return {};
}
bool BaseTexture::HidesTurbulence() const noexcept {
    return false;
}
bool BaseTexture::HidesOmega() const noexcept {
    return false;
}
bool BaseTexture::HidesVariation() const noexcept {
    return false;
}

} // namespace orvelle::textures
