/*
 * Section-plane texture for the host: four real parameters a, b, c, d form one group, and Evaluate
 * colours a point white or black by the sign of a x + b y + c z + d. Index-taking parameter calls
 * check the index through IsParameter, and group calls accept only group 0, so the host's
 * parameter list maps straight onto plane_. Evaluate reads plane_ afresh on each call and keeps no
 * state between calls.
 */
#include "SectionTexture.h"

#include "PluginStrings.h"

#include <cstring>
#include <new>

namespace orvelle::textures {

namespace {

const char* const kParameterNames[] = {"A", "B", "C", "D"};
const char* const kGroupName = "Slicetex Options";

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
const float kBlack[3] = {0.0f, 0.0f, 0.0f};

// Indices 0 to 3 match kParameterNames and plane_; anything else, negatives included, is refused
// by the accessors that use this check.
bool IsParameter(int index) {
    return index >= 0 && index < 4;
}

} // namespace

// The copy carries the current plane; new(std::nothrow) yields null rather than throwing when
// allocation fails.
TheaPlugin::Object* SectionTexture::Clone() const noexcept {
    return new (std::nothrow) SectionTexture(*this);
}

TheaPlugin::PluginString SectionTexture::GetName() const noexcept {
    return TheaPlugin::CopyString("Slicetex Texture");
}

TheaPlugin::PluginString SectionTexture::GetVersion() const noexcept {
    return TheaPlugin::CopyString("1.0");
}

TheaPlugin::PluginString SectionTexture::GetDescription() const noexcept {
    return TheaPlugin::CopyString("Section procedural texture for Thea");
}

int SectionTexture::GetParameterCount() const noexcept {
    return kParameterCount;
}

TheaPlugin::PluginString SectionTexture::GetParameterName(int index) const noexcept {
    return IsParameter(index) ? TheaPlugin::CopyString(kParameterNames[index]) : TheaPlugin::PluginString{};
}

// The label is the bare letter too, so index 2 shows C.
TheaPlugin::PluginString SectionTexture::GetParameterLabel(int index) const noexcept {
    return GetParameterName(index);
}

int SectionTexture::GetParameterType(int index) const noexcept {
    return IsParameter(index) ? TheaPlugin::kParameterReal : TheaPlugin::kParameterNotOffered;
}

// On a bad index or a null pointer it returns false and writes nothing.
bool SectionTexture::GetRealParameter(int index, float* value) const noexcept {
    if (!IsParameter(index) || value == nullptr) return false;
    *value = plane_[index];
    return true;
}

bool SectionTexture::SetRealParameter(int index, float value) noexcept {
    if (!IsParameter(index)) return false;
    plane_[index] = value;
    return true;
}

int SectionTexture::GetGroupCount() const noexcept {
    return 1;
}

TheaPlugin::PluginString SectionTexture::GetGroupName(int group) const noexcept {
    return group == 0 ? TheaPlugin::CopyString(kGroupName) : TheaPlugin::PluginString{};
}

int SectionTexture::GetGroupParameterCount(int group) const noexcept {
    return group == 0 ? kParameterCount : 0;
}

// Group 0 lists the parameters in their own order, so k maps to itself: (0, 3) gives 3, while (1,
// 0) gives -1.
int SectionTexture::GetGroupParameterIndex(int group, int k) const noexcept {
    return group == 0 && IsParameter(k) ? k : -1;
}

void SectionTexture::Evaluate(const TheaPlugin::TextureEvaluationContext* context) const noexcept {
    if (context == nullptr || context->colour == nullptr) return;
    float point[3];
    // The point in the hit record takes precedence over context->point; with neither, the colour
    // is black.
    if (context->hit != nullptr) {
        // The record is the engine's raw bytes; copy rather than cast, it need not be float-aligned.
        std::memcpy(point, static_cast<const unsigned char*>(context->hit) + TheaPlugin::kHitRecordPointOffset,
                    sizeof point);
    } else if (context->point != nullptr) {
        std::memcpy(point, context->point, sizeof point);
    } else {
        std::memcpy(context->colour, kBlack, sizeof kBlack);
        return;
    }
    // With the default plane {0, 1, 0, 0}, point (5, -2, 7) gives v = -2, so black; any point with
    // y = 0 gives v = 0, so white.
    const float v = plane_[0] * point[0] + plane_[1] * point[1] + plane_[2] * point[2] + plane_[3];
    // The negated test sends a NaN to black as well.
    std::memcpy(context->colour, !(v >= 0.0f) ? kBlack : kWhite, sizeof kWhite);
}

} // namespace orvelle::textures
