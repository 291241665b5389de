/*
 * Keeps a model's environment settings in its "KT_Environment" dictionary through ModelSettings
 * and writes them into the engine. Construction stores the model and tries to convert an older
 * colour format. Export runs WriteToEngine under FromGuiChecked, which sets background, sky,
 * image, sun and location in a fixed order. It gathers failures in ok instead of stopping. The sun
 * is written only when the sun light is enabled: ExportSun has the engine generate the sun from a
 * message, then adjusts its radius, multiplier, shadows, colour and north rotation. Linear light
 * flow is set on the ray tracers and globally, and it is off only for an HDR image.
 */
#include "Environment.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "RenderNumbers.h"
#include "ResourceCollection.h"
#include "StringUtils.h"
#include "TheaHelper.h"
#include "Win32Strings.h"

#include <cmath>
#include <locale>
#include <set>
#include <sstream>

namespace orvelle {
namespace {

const char* const kDictionary = "KT_Environment";
// The angle conversion the engine's sky placement has always used.
constexpr float kHalfTurn = 3.1415963f;
// Numbered ray tracers are tried up to this many; the engine never runs more.
constexpr int kMaxNumberedTracers = 256;

// Only three casings of the last three characters are accepted: "sky.hdr" and "sky.HDR" pass,
// "sky.HdR" does not.
bool EndsWithHdr(const std::wstring& path) {
    if (path.size() < 3) return false;
    const std::wstring tail = path.substr(path.size() - 3);
    return tail == L"hdr" || tail == L"Hdr" || tail == L"HDR";
}

// A finite number and nothing after it but blanks.
bool WholeNumber(const std::string& text, float& value) {
    std::istringstream in(text);
    // The classic locale makes "." the decimal mark whatever the user's locale is.
    in.imbue(std::locale::classic());
    if (!(in >> value)) return false;
    // At the end already, a further read would fail the stream.
    if (!in.eof()) in >> std::ws;
    // For example, "0.5 " reads as 0.5, while "0.5x" is rejected because the stream does not reach
    // its end.
    return in.eof() && std::isfinite(value);
}

} // namespace

const char* BackgroundName(int background) {
    static const char* const names[iface::BackgroundTypeCount] = {
        "Background Color", "Background Centered Image", "Background Tiled Image", "Background Fit Image",
        "Sky Color",        "Hemispherical Sky",         "Spherical Sky",          "Physical Sky",
        "Sky Probe"};
    // An out-of-range value such as -1 or BackgroundTypeCount falls back to the physical sky's
    // name.
    return background >= 0 && background < iface::BackgroundTypeCount ? names[background] : names[iface::PhysicalSky];
}

bool BackgroundUsesImage(int background) {
    switch (background) {
    case iface::BackgroundCenteredImage:
    case iface::BackgroundTiledImage:
    case iface::BackgroundFitImage:
    case iface::HemisphericalSky:
    case iface::SphericalSky:
    case iface::SkyProbe:
        return true;
    default:
        return false;
    }
}

Environment::Environment(VALUE model, iface::IMarkList* owner)
    : Markable(owner),
      model_(new ui::ToolValue(owner)),
      settings_(new ModelSettings(model, kDictionary, owner)),
      sun_(new ruby::rubySunLight(model, owner)) {
    model_->Set(model);
    // The object is made at every use, so this check runs at each construction until the old key
    // is gone.
    ConvertOldColour();
}

Environment::~Environment() {
    model_.Release();
    settings_.Release();
    sun_.Release();
}

void Environment::ConvertOldColour() {
    // No stored "color" key means nothing to convert and nothing to log.
    if (!settings_->Has(kDictionary, "color")) return;
    std::string text;
    const bool isText = settings_->GetString(kDictionary, "color", text);
    // An empty text is left as it is, with no log line.
    if (isText && text.empty()) return;
    const bool newer = settings_->Has(kDictionary, "red") || settings_->Has(kDictionary, "green") ||
                       settings_->Has(kDictionary, "blue");
    float rgb[3] = {0, 0, 0};
    // The conversion needs three things: no newer channel key, a text value and a parse that
    // succeeds. Deleting the key afterwards makes the next construction return at the first check.
    if (!newer && isText && ParseOldColour(text, rgb)) {
        SetColor(rgb[0], rgb[1], rgb[2], 1.0f);
        settings_->DeleteKey(kDictionary, "color");
        return;
    }
    // In every other case the old value stays in the model and the log gives the reason.
    TellOldColourKept(newer ? "the newer red, green and blue are used" : "it is not three numbers joined by \"|\"",
                      isText ? text : std::string("(not a text)"));
}

bool Environment::ParseOldColour(const std::string& text, float rgb[3]) {
    const std::vector<std::string> pieces = SplitString(text, "|");
    if (pieces.empty()) return false;
    // Pieces left out are 0 and pieces after the third are not read; a piece read must be a number.
    for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i)
        if (!WholeNumber(pieces[i], rgb[i])) return false;
    return true;
}

// An environment is made at every use: each stored value is told once in a session.
void Environment::TellOldColourKept(const std::string& why, const std::string& stored) {
    static std::set<std::string> told;
    // The key joins the stored text and the reason, so the same text kept for a different reason
    // is logged again.
    if (!told.insert(stored + '\n' + why).second) return;
    ReportLogLine(
        ("The stored setting " + std::string(kDictionary) + "/color is kept as it is and not converted: " + why + ".")
            .c_str());
}

void Environment::SetBackground(int background) {
    settings_->ChangeInt("background", iface::PhysicalSky, background);
}
int Environment::GetBackground() {
    return settings_->Int("background", iface::PhysicalSky);
}

std::wstring Environment::Image() const {
    std::wstring image;
    settings_->GetWString(kDictionary, "image", image);
    return image;
}

void Environment::SetImage(const wchar_t* file) {
    FromGui([&] {
        const std::wstring image = file ? file : L"";
        // The write happens only when the image changed, so setting the same file leaves the model
        // untouched.
        if (Image() != image) settings_->SetWString(kDictionary, "image", image);
    });
}

void Environment::GetImage(wchar_t* buffer, int length) {
    // When the host call fails, FromGui yields the empty string, which is then copied into the
    // caller's buffer.
    CopyToWideBuffer(FromGui(std::wstring(), [&] { return Image(); }), buffer, length);
}

void Environment::SetColor(float red, float green, float blue, float) {
    // Non-finite channels are dropped before the host is reached. The fourth argument is ignored.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return;
    FromGui([&] { WriteColor(red, green, blue); });
}

void Environment::WriteColor(float red, float green, float blue) {
    float r = 0, g = 0, b = 0;
    const bool stored = settings_->GetFloat(kDictionary, "red", r) && settings_->GetFloat(kDictionary, "green", g) &&
                        settings_->GetFloat(kDictionary, "blue", b);
    // A write happens only when some channel is missing or differs from the stored value, and then
    // all three are written.
    if (stored && r == red && g == green && b == blue) return;
    settings_->SetFloat(kDictionary, "red", red);
    settings_->SetFloat(kDictionary, "green", green);
    settings_->SetFloat(kDictionary, "blue", blue);
}

void Environment::GetColor(float* red, float* green, float* blue, float*) {
    FromGui([&] {
        // Null outputs are skipped, so callers may ask for only some of the channels.
        if (red) settings_->GetFloat(kDictionary, "red", *red);
        if (green) settings_->GetFloat(kDictionary, "green", *green);
        if (blue) settings_->GetFloat(kDictionary, "blue", *blue);
    });
}

iface::ILight* Environment::GetSunLight() {
    return sun_.get();
}
float Environment::GetTurbidity() {
    return settings_->Float("turbidity", 2.0f);
}
void Environment::SetTurbidity(float turbidity) {
    settings_->ChangeFloat("turbidity", 2.0f, turbidity);
}
float Environment::GetSkyIntensity() {
    return settings_->Float("sky_intensity", 1.0f);
}
void Environment::SetSkyIntensity(float intensity) {
    settings_->ChangeFloat("sky_intensity", 1.0f, intensity);
}
void Environment::SetSunFactor(int factor) {
    settings_->ChangeInt("sun_factor", 50, factor);
}
int Environment::GetSunFactor() {
    return settings_->Int("sun_factor", 50);
}
int Environment::GetSkyRotation() {
    return settings_->Int("sky_rotation", 0);
}
void Environment::SetSkyRotation(int degrees) {
    settings_->ChangeInt("sky_rotation", 0, degrees);
}

SunInfo Environment::GetSunInfo() const {
    return SunInfo::Read(Values(), model_->Get());
}

bool Environment::SetLinearLightflow(bool on) {
    bool ok = true;
    const std::string active = thea::EngineString(thea::Engine().GetStringParameter("./Ray Tracers/Active"));
    if (!active.empty()) {
        // A tracer whose name does not begin with "Threaded" is set directly by its name; threaded
        // tracers are reached through their numbered children.
        if (active.compare(0, 8, "Threaded") != 0) {
            ok &= thea::ConstantHelper("./Ray Tracers/" + active).SetBooleanParameter("Linear Lightflow", on);
        } else {
            // Every numbered tracer until the engine knows no more of them: the last refusal
            // only counts them.
            for (int i = 0; i < kMaxNumberedTracers; ++i) {
                const std::string path = "./Ray Tracers/#" + std::to_string(i) + "/Linear Lightflow";
                // The unchecked engine is used because the first refused index ends the loop, and
                // those refusals are not counted in ok.
                if (!thea::EngineUnchecked().SetBooleanParameter(path.c_str(), on)) break;
            }
        }
    }
    // The global setting is attempted whatever the tracer path did.
    ok &= thea::MakeGlobalSettingsHelper().SetBooleanParameter("Linear Lightflow", on);
    return ok;
}

bool Environment::ExportBackgroundImage() {
    const std::wstring image = Image();
    // With no image, or a background that shows none, only linear light flow is switched on.
    if (image.empty() || !BackgroundUsesImage(GetBackground())) return SetLinearLightflow(true);
    // Registered first, so that an export with copies of the files points the engine at the copy.
    const int file = ResourceCollection::Instance()->AddTexture(image);
    const thea::KTSDKHelper global = thea::MakeGlobalSettingsHelper();
    bool ok = global.SetStringParameter("Background Image/Filename", win32::WideCharToUtf8(image));
    // A high dynamic range image lights the scene by itself.
    ok &= SetLinearLightflow(!EndsWithHdr(image));
    // The reference is recorded only when the texture was registered with a valid index.
    if (file >= 0)
        ResourceCollection::Instance()->AddTextureReference(file, global.GetPath() + "/Background Image/Filename");
    return ok;
}

bool Environment::ExportSun(const SunInfo& sun) {
    const thea::KTSDKHelper scene = thea::MakeSceneHelper();
    bool ok = scene.ParseMessage(sun.GenerateSunMessage());
    ok &= scene.ParseMessage("UpdateSky");
    const int index = thea::Engine().FindLight("sun");
    // Without a sun light the result is false, whatever ok held, and no light settings are
    // written.
    if (index < 0) return false;
    const thea::KTSDKHelper light = thea::MakeLightHelper(index);
    float radius = 1.0f;
    if (!light.GetRealParameter("Radius", radius)) radius = 1.0f;
    // For example, with radius 1 and sun factor 50 the result is 1 × 2 × 50 / 100 = 1. A factor of
    // 100 doubles the radius.
    ok &= light.SetDoubleParameter("Radius", radius * 2.0f * static_cast<float>(GetSunFactor()) / 100.0f);
    ok &= light.SetDoubleParameter("Multiplier", sun_->GetMultiplier());
    ok &= light.SetBooleanParameter("Soft Shadow", sun_->GetSoftShadow());
    ok &= light.SetBooleanParameter("Shadow", sun_->GetShadow());
    float r = 1, g = 1, b = 1;
    sun_->GetColor(&r, &g, &b);
    ok &= light.SetRGBParameter("Omni Light/Radiance/Constant Texture/Color", r, g, b);
    // A zero north angle skips reading and rewriting the frame.
    if (sun.northAngle != 0) {
        Frame frame = IdentityFrame();
        if (!light.GetTransformParameter("Frame", frame.data())) frame = IdentityFrame();
        // The rotation multiplies from the left, turning the light's existing frame about Z.
        const Frame turned = MultiplyFrames(ZRotationFrame(sun.northAngle * kHalfTurn / 180.0f), frame);
        ok &= light.SetTransformParameter("Frame", turned.data());
    }
    return ok;
}

bool Environment::Export() {
    return FromGuiChecked(false, [&] { return WriteToEngine(); });
}

bool Environment::WriteToEngine() {
    const thea::KTSDKHelper global = thea::MakeGlobalSettingsHelper();
    const Frame identity = IdentityFrame();
    // The sky frame is identity while the background, image and sun are written. Only afterwards
    // does it get the rotation, so moving either write changes which frame is in place while the
    // sun is generated.
    bool ok = global.SetTransformParameter("Sky Frame", identity.data());
    const SunInfo sun = GetSunInfo();
    const int background = GetBackground();
    ok &= global.SetStringParameter("Background Type", BackgroundName(background));
    ok &= global.SetDoubleParameter("Sky Turbidity", GetTurbidity());
    // Backgrounds without sky brightness always get intensity 1, whatever is stored.
    ok &= global.SetDoubleParameter("Sky Intensity", iface::HasSkyBrightness(background) ? GetSkyIntensity() : 1.0f);
    float r = 0, g = 0, b = 0;
    GetColor(&r, &g, &b, nullptr);
    ok &= global.SetRGBParameter("Background Color", r, g, b);
    ok &= ExportBackgroundImage();
    ok &= global.SetStringParameter("Sun Direction", sun.DirectionText());
    if (sun_->GetEnabled()) ok &= ExportSun(sun);

    // Degrees become the engine's angle with the same factor as the sun's north angle: 90 degrees
    // gives kHalfTurn / 2.
    const Frame sky = ZRotationFrame(static_cast<float>(GetSkyRotation()) * kHalfTurn / 180.0f);
    ok &= global.SetTransformParameter("Sky Frame", sky.data());

    const thea::KTSDKHelper location = global.GetChild("Location");
    ok &= location.SetDoubleParameter("Latitude", sun.latitude);
    ok &= location.SetDoubleParameter("Longitude", sun.longitude);
    // The time zone is converted to float before it is written as a double parameter.
    ok &= location.SetDoubleParameter("Timezone", static_cast<float>(sun.timeZone));
    ok &= location.SetStringParameter("Time", sun.TimeText());
    ok &= location.SetStringParameter("Date", sun.LocationDate());
    return ok;
}

} // namespace orvelle
