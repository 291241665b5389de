#pragma once
// The camera's and the lights' contract, kept by the extension and the GUI alike: the
// sizes a render may have and the size it really has with the fit switch on, the
// projections and f-numbers of ICamera and the attenuations of ILight. The numbers are
// stored in the model and the names are what the engine is given, so they never change.

#include "ICamera.h"

#include <algorithm>
#include <array>

namespace orvelle::iface {

// ---- The render's size (ICamera::GetRenderWidth, SetRenderWidth and the heights) ----

// Pixels a side: what the size page lets a user type and what a stored size is held to.
namespace render_size {
inline constexpr int kSmallestSide = 1;
inline constexpr int kLargestSide = 100000;
} // namespace render_size

struct RenderSize {
    int width;
    int height;
    bool operator==(const RenderSize&) const = default;
};

// With the fit switch on, the engine renders the largest size with the viewport's
// proportions that fits inside the render size: one side shrinks, rounded half up, but
// never below one pixel (a narrow render size in a wide viewport would round to none,
// which no engine renders). A viewport without width or height has no proportions, and
// the render size stays.
constexpr RenderSize FitToViewport(RenderSize size, int viewportWidth, int viewportHeight, bool fit) {
    if (!fit || viewportWidth <= 0 || viewportHeight <= 0) return size;
    const double heightScale = static_cast<double>(size.height) / viewportHeight;
    const double widthScale = static_cast<double>(size.width) / viewportWidth;
    if (heightScale > widthScale)
        size.height = std::max(render_size::kSmallestSide, static_cast<int>(widthScale * viewportHeight + 0.5));
    else
        size.width = std::max(render_size::kSmallestSide, static_cast<int>(heightScale * viewportWidth + 0.5));
    return size;
}

// The size the engine is given for the camera's settings and the host's viewport now.
inline RenderSize ActualRenderSize(ICamera& camera) {
    return FitToViewport({camera.GetRenderWidth(), camera.GetRenderHeight()}, camera.GetViewportWidth(),
                         camera.GetViewportHeight(), camera.GetFixedAspect());
}

// ---- Projections (ICamera::GetProjection / SetProjection) ----

enum Projection : int {
    ProjectionPlanar = 0, // also what a model that stores none has
    ProjectionCylindrical = 1,
    ProjectionSpherical = 2,
    ProjectionParallel = 3, // what a camera without perspective answers
};
inline constexpr int ProjectionCount = 4;

// The engine's names of the projections, indexed by Projection; the camera page shows them translated.
inline constexpr std::array<const char*, ProjectionCount> ProjectionNames{"Planar", "Cylindrical", "Spherical",
                                                                          "Parallel"};

// Any other number is Planar.
constexpr const char* ProjectionName(int projection) {
    return projection >= 0 && projection < ProjectionCount ? ProjectionNames[static_cast<std::size_t>(projection)]
                                                           : ProjectionNames[ProjectionPlanar];
}

// ---- F-numbers (ICamera::GetFNumber / SetFNumber, an index into the names) ----

inline constexpr std::array<const char*, 10> FNumberNames{"Pinhole", "1",   "1.4", "2",  "2.8",
                                                          "4",       "5.6", "8",   "16", "22"};
inline constexpr int FNumberCount = static_cast<int>(FNumberNames.size());

// Any other index is the pinhole.
constexpr const char* FNumberName(int index) {
    return index >= 0 && index < FNumberCount ? FNumberNames[static_cast<std::size_t>(index)] : FNumberNames[0];
}

// ---- Light attenuation (ILight::GetAttenuation / SetAttenuation) ----

enum Attenuation : int {
    AttenuationNone = 0, // the sun's when it stores none
    AttenuationInverse = 1,
    AttenuationInverseSquare = 2, // every other light's when it stores none
};
inline constexpr int AttenuationCount = 3;

// The engine's names of the attenuations, indexed by Attenuation.
inline constexpr std::array<const char*, AttenuationCount> AttenuationNames{"None", "Inverse", "Inverse Square"};

// Any other number is no attenuation.
constexpr const char* AttenuationName(int attenuation) {
    return attenuation >= 0 && attenuation < AttenuationCount ? AttenuationNames[static_cast<std::size_t>(attenuation)]
                                                              : AttenuationNames[AttenuationNone];
}

} // namespace orvelle::iface
