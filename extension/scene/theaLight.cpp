/*
 * Sends one light to the engine as an omni, IES, spot or projector light. Each public Export call
 * runs its Send counterpart under FromGuiChecked. Each Send reads the shared settings through
 * ReadCommon, which also picks a light name the engine does not yet use, then writes the light and
 * switches it off when it is disabled. The files a light refers to, its IES profile or projector
 * image, are registered with the ResourceCollection so an exported scene can name its copies.
 */
#include "theaLight.h"

#include "CameraLightNumbers.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "GuiEntry.h"
#include "IProjectorLight.h"
#include "ISpotLight.h"
#include "ResourceCollection.h"
#include "StringUtils.h"
#include "TheaHelper.h"

#include <cmath>

namespace orvelle::thea {
namespace {

constexpr int kTextCapacity = 1024;
constexpr float kDefaultFalloff = 45, kDefaultHotspot = 40;
constexpr char kProjectorImageParameter[] = "/Projector Light/Radiance/Weighted Texture/Bitmap Texture/Filename";

template <class Source>
std::wstring CopyText(Source&& copy) {
    // The buffer starts zeroed and its last character is forced to a terminator. A source that
    // writes nothing gives empty text, and a longer text is cut to 1023 characters.
    wchar_t buffer[kTextCapacity] = {};
    copy(buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = L'\0';
    return buffer;
}

// The projector looks down its own third axis the other way round: a half
// turn about it, in single precision, keeping the translation.
void HalfTurnAboutThirdAxis(const float in[12], float out[12]) {
    const float pi = 3.14159265f;
    // With c = cos(pi), about -1, and s = sin(pi), about 0, each row (a, b, z, t) becomes about
    // (-a, -b, z, t). The first two axes flip while the third axis and the translation stay.
    const float c = std::cos(pi), s = std::sin(pi);
    for (int row = 0; row < 3; ++row) {
        const float* r = in + 4 * row;
        out[4 * row + 0] = r[0] * c + r[1] * s;
        out[4 * row + 1] = -r[0] * s + r[1] * c;
        out[4 * row + 2] = r[2];
        out[4 * row + 3] = r[3];
    }
}

// An exported scene copies the profile beside itself and must then name the copy,
// as it does for textures, so that it opens on another machine.
void ReferToProfileCopy(int light, const std::wstring& profile) {
    // With no engine light or no profile path, nothing is registered.
    if (light < 0 || profile.empty()) return;
    ResourceCollection* resources = ResourceCollection::Instance();
    resources->AddTextureReference(resources->AddTexture(profile),
                                   LightHelper(light).GetPath() + "/IES Light/Filename");
}

} // namespace

struct theaLight::Common {
    std::string name;
    std::wstring userName;
    float red = 1, green = 1, blue = 1;
    int attenuation = iface::AttenuationInverseSquare;
    float multiplier = 1;
    bool shadow = true, softShadow = true;
    float focus = 1, radius = 0;
};

theaLight::~theaLight() {
    SetProfile(nullptr, {});
}

void theaLight::SetProfile(IES* profile, const std::wstring& path) {
    // The new profile gains its reference before the old one loses its own, so setting the profile
    // already held keeps it alive.
    if (profile) profile->AddReference();
    if (profile_) profile_->ReleaseReference();
    profile_ = profile;
    profilePath_ = path;
}

std::string theaLight::MakeEngineName(std::string name) {
    // An empty name becomes "Light". A name the engine already has gets the first free number
    // appended, so with "Lamp" and "Lamp2" taken the result is "Lamp3".
    if (name.empty()) name = "Light";
    if (Engine().FindLight(name.c_str()) < 0) return name;
    for (int n = 2;; ++n) {
        std::string candidate = name + std::to_string(n);
        if (Engine().FindLight(candidate.c_str()) < 0) return candidate;
    }
}

theaLight::Common theaLight::ReadCommon() {
    Common common;
    common.userName = CopyText([this](wchar_t* b, int n) { GetName(b, n); });
    // The user's name is kept wide for the EngineSubject, while the engine gets the narrowed,
    // unique one.
    common.name = MakeEngineName(ToNarrow(common.userName));
    GetColor(&common.red, &common.green, &common.blue);
    common.radius = GetRadiusInMetres();
    common.focus = GetFocusDist();
    common.softShadow = GetSoftShadow();
    common.shadow = GetShadow();
    common.multiplier = GetMultiplier();
    common.attenuation = GetAttenuation();
    return common;
}

// A disabled light still goes to the engine, switched off.
void theaLight::SwitchOffWhenDisabled(int light) {
    // Only a light the engine created, with index 0 or above, can be switched off.
    if (light >= 0 && !GetEnabled()) LightHelper(light).SetBooleanParameter("Enabled", false);
}

bool theaLight::ExportPointLight(float x, float y, float z) {
    return FromGuiChecked(false, [&] { return SendPointLight(x, y, z); });
}

bool theaLight::SendPointLight(float x, float y, float z) {
    const Common c = ReadCommon();
    const EngineSubject subject(iface::TextId::SubjectLight, c.userName);
    const int light = WriteOmniLight(c.name, x, y, z, c.red, c.green, c.blue, c.attenuation, c.multiplier, c.shadow,
                                     c.softShadow, false, true, true, c.focus, c.radius, 0, 0, 0);
    SwitchOffWhenDisabled(light);
    return light >= 0;
}

bool theaLight::ExportSpotLight(const float frame[12]) {
    return FromGuiChecked(false, [&] { return SendSpotLight(frame); });
}

bool theaLight::SendSpotLight(const float frame[12]) {
    const Common c = ReadCommon();
    const EngineSubject subject(iface::TextId::SubjectLight, c.userName);
    int light = -1;
    // A loaded profile makes this an IES light, and the hotspot and falloff are not used.
    if (profile_) {
        light = WriteIesLight(c.name, frame, ToNarrow(profilePath_), c.red, c.green, c.blue, c.attenuation,
                              c.multiplier, c.shadow, c.softShadow, false, true, true, c.focus, c.radius, 0, 0, 0);
        ReferToProfileCopy(light, profilePath_);
    } else {
        // A light with no spot interface uses 45 degrees of falloff and 40 of hotspot.
        float falloff = kDefaultFalloff, hotspot = kDefaultHotspot;
        if (iface::ISpotLight* spot = GetSpotLight()) {
            falloff = spot->GetFalloff();
            hotspot = spot->GetHotspot();
        }
        light = WriteSpotLight(c.name, frame, c.red, c.green, c.blue, falloff, hotspot, c.attenuation, c.multiplier,
                               c.shadow, c.softShadow, false, true, true, c.focus, c.radius, 0, 0, 0);
    }
    SwitchOffWhenDisabled(light);
    return light >= 0;
}

bool theaLight::ExportProjectorLight(const float frame[12]) {
    return FromGuiChecked(false, [&] { return SendProjectorLight(frame); });
}

bool theaLight::SendProjectorLight(const float frame[12]) {
    const Common c = ReadCommon();
    const EngineSubject subject(iface::TextId::SubjectLight, c.userName);
    float turned[12];
    HalfTurnAboutThirdAxis(frame, turned);
    // Without a projector interface the picture is 1 by 1 with no image.
    float width = 1, height = 1;
    std::wstring image;
    if (iface::IProjectorLight* projector = GetProjectorLight()) {
        width = projector->GetProjWidth();
        height = projector->GetProjHeight();
        image = CopyText([projector](wchar_t* b, int n) { projector->GetProjTexture(b, n); });
    }
    int texture = -1;
    if (!image.empty()) texture = ResourceCollection::Instance()->AddTexture(image);
    std::string path;
    const int light =
        WriteProjectorLight(path, c.name, turned, c.red, c.green, c.blue, width, height, c.attenuation, c.multiplier,
                            c.shadow, c.softShadow, false, true, true, c.focus, c.radius, 0, 0, 0, ToNarrow(image));
    // The image is linked to the parameter path that WriteProjectorLight fills in; with no image
    // or no path, nothing is linked.
    if (texture >= 0 && !path.empty())
        ResourceCollection::Instance()->AddTextureReference(texture, path + kProjectorImageParameter);
    SwitchOffWhenDisabled(light);
    return light >= 0;
}

} // namespace orvelle::thea
