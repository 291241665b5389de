// The write procedures the recipes are made of.
#include "theaMaterial.h"

#include "RenderNumbers.h"
#include "ResourceCollection.h"
#include "StringUtils.h"
#include "TheaHelper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvelle::thea {

namespace {

// The Fresnel ramps run from 0.05 to 0.95 grey. FallbackGrey is what an untextured channel gives
// when the channel itself is missing.
constexpr float FresnelLow = 0.05f;
constexpr float FresnelHigh = 0.95f;
constexpr float FallbackGrey = 0.9f;
constexpr float AlphaThresholdFactor = 0.5f;

// Raises value to 1 and keeps hue and saturation: (0.5, 0.25, 0) becomes (1, 0.5, 0). Any grey,
// black included, becomes white.
void Brighten(float rgb[3]) {
    float hue, saturation, value;
    theaMaterial::RgbToHsv(rgb[0], rgb[1], rgb[2], hue, saturation, value);
    theaMaterial::HsvToRgb(hue, saturation, 1.f, rgb[0], rgb[1], rgb[2]);
}

void ApplyMode(float rgb[3], theaMaterial::ColorMode mode) {
    if (mode != theaMaterial::ColorMode::Plain) Brighten(rgb);
}

// The engine takes an alpha map only from files that can carry an alpha channel;
// the endings are matched as written.
bool CarriesAlpha(const std::string& file) {
    // Endings are compared without the dot: "a.png" and "b.TGA" match, "c.Png" does not.
    if (file.size() <= 3) return false;
    for (const char* ending : {"png", "PNG", "tif", "TIF", "tga", "TGA", "tiff"})
        if (file.ends_with(ending)) return true;
    return false;
}

// Answers the texture's index in the shared collection, which the reference calls tie to engine
// parameter paths.
int RegisterTexture(const std::wstring& file) {
    return ResourceCollection::Instance()->AddTexture(file);
}

} // namespace

void theaMaterial::RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value) {
    const float largest = std::max({red, green, blue});
    const float smallest = std::min({red, green, blue});
    // The negated test also sends NaN to black.
    if (!(largest > 0.f)) {
        hue = saturation = value = 0.f;
        return;
    }
    // With (1, 0.5, 0): value 1, saturation 1, red largest, so hue is (0.5 - 0)/1 = 0.5. Value is
    // clamped to 1, but saturation and hue use the unclamped largest.
    value = std::clamp(largest, 0.f, 1.f);
    saturation = 1.f - smallest / largest;
    if (saturation == 0.f) {
        hue = 0.f;
        return;
    }
    const float r = red / largest, g = green / largest, b = blue / largest, low = smallest / largest;
    const float span = 1.f - low;
    if (red == largest)
        hue = (g - b) / span;
    else if (green == largest)
        hue = 2.f + (b - r) / span;
    else
        hue = 4.f + (r - g) / span;
    // Red largest with blue above green gives a negative hue, which wraps into 0..6.
    if (hue < 0.f) hue += 6.f;
}

void theaMaterial::HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue) {
    if (saturation == 0.f) {
        red = green = blue = value;
        return;
    }
    // Hue 6 wraps to 0, and the clamp keeps the switch within five sextants. With hue 0.5,
    // saturation 1 and value 1: sextant 0, part 0.5, p 0, t 0.5, giving (1, 0.5, 0), the inverse
    // of the RgbToHsv example.
    if (hue >= 6.f) hue = 0.f;
    const int sextant = std::clamp(static_cast<int>(std::floor(hue)), 0, 5);
    const float part = hue - static_cast<float>(sextant);
    const float p = value * (1.f - saturation);
    const float q = value * (1.f - saturation * part);
    const float t = value * (1.f - saturation * (1.f - part));
    switch (sextant) {
    case 0:
        red = value, green = t, blue = p;
        break;
    case 1:
        red = q, green = value, blue = p;
        break;
    case 2:
        red = p, green = value, blue = t;
        break;
    case 3:
        red = p, green = q, blue = value;
        break;
    case 4:
        red = t, green = p, blue = value;
        break;
    default:
        red = value, green = p, blue = q;
        break;
    }
}

bool theaMaterial::ChannelTextured(int channel) {
    reference_pointer<iface::IChannel> held(GetChannel(channel));
    return held && held->IsTextured();
}

std::wstring theaMaterial::ChannelTexture(int channel) {
    reference_pointer<iface::IChannel> held(GetChannel(channel));
    return held ? held->GetTextureString() : std::wstring();
}

void theaMaterial::ChannelColor(int channel, float rgb[3]) {
    reference_pointer<iface::IChannel> held(GetChannel(channel));
    // A missing channel leaves rgb as the caller filled it, so the caller's starting values act as
    // defaults.
    if (held) held->GetColor(&rgb[0], &rgb[1], &rgb[2]);
}

float theaMaterial::ChannelAlpha(int channel) {
    reference_pointer<iface::IChannel> held(GetChannel(channel));
    const float alpha = held ? held->GetAlpha() : 1.f;
    // NaN counts as opaque; 1.5 gives 1 and -0.2 gives 0.
    return std::isnan(alpha) ? 1.f : std::clamp(alpha, 0.f, 1.f);
}

bool theaMaterial::WriteBitmap(const TheaHelper& helper, const std::string& prefix, const std::wstring& file) {
    bool ok = helper.ParseMessage(prefix + " Bitmap Texture");
    const int index = RegisterTexture(file);
    ok &= helper.SetStringParameter("Bitmap Texture/Filename", ToNarrow(file));
    // Records the engine path holding the filename under the texture's index, so the collection
    // can find every place the file is used.
    ResourceCollection::Instance()->AddTextureReference(index, helper.GetPath() + "/Bitmap Texture/Filename");
    return ok;
}

bool theaMaterial::WriteChannelTexture(const TheaHelper& helper, const std::string& prefix, int channel,
                                       ColorMode mode) {
    const bool textured = ChannelTextured(channel);
    // A textured channel under BrightWhite ignores its bitmap and writes constant white, since rgb
    // keeps its starting 1s. An untextured missing channel gives grey 0.9, which Bright turns into
    // white.
    if (textured && mode != ColorMode::BrightWhite) return WriteBitmap(helper, prefix, ChannelTexture(channel));
    float rgb[3] = {1.f, 1.f, 1.f};
    if (!textured) {
        rgb[0] = rgb[1] = rgb[2] = FallbackGrey;
        ChannelColor(channel, rgb);
        ApplyMode(rgb, mode);
    }
    bool ok = helper.ParseMessage(prefix + " Constant Texture");
    ok &= helper.SetRGBParameter("Constant Texture/Color", rgb[0], rgb[1], rgb[2]);
    return ok;
}

bool theaMaterial::WriteConstantColor(const TheaHelper& helper, const std::string& prefix, float red, float green,
                                      float blue, ColorMode mode) {
    float rgb[3] = {red, green, blue};
    ApplyMode(rgb, mode);
    bool ok = helper.ParseMessage(prefix + " Constant Texture");
    ok &= helper.SetRGBParameter("Constant Texture/Color", rgb[0], rgb[1], rgb[2]);
    return ok;
}

bool theaMaterial::WriteFresnelCombinedTexture(const TheaHelper& helper, const std::string& prefix, int channel,
                                               ColorMode mode, float ior) {
    bool ok = helper.ParseMessage(prefix + " Combined Texture");
    // The combined texture holds an inverted Fresnel ramp plus either the channel's constant
    // colour or its bitmap.
    const ChildHelper combined(&helper, "Combined Texture");
    ok &= combined.ParseMessage("Add Fresnel Ramp Texture");
    const ChildHelper ramp(&combined, "Fresnel Ramp Texture");
    ok &= ramp.SetBooleanParameter("Inverted Attenuation", true);
    ok &= ramp.SetDoubleParameter("Index of Refraction", ior);
    ok &= ramp.SetRGBParameter("Low Color", FresnelLow, FresnelLow, FresnelLow);
    ok &= ramp.SetRGBParameter("High Color", FresnelHigh, FresnelHigh, FresnelHigh);
    if (!ChannelTextured(channel)) {
        float rgb[3] = {FallbackGrey, FallbackGrey, FallbackGrey};
        ChannelColor(channel, rgb);
        ApplyMode(rgb, mode);
        ok &= combined.ParseMessage("Add Constant Texture");
        ok &= combined.SetRGBParameter("Constant Texture/Color", rgb[0], rgb[1], rgb[2]);
        return ok;
    }
    // A textured BrightWhite channel replaces the whole slot with constant white, overriding the
    // combined texture just built.
    if (mode == ColorMode::BrightWhite) {
        ok &= helper.ParseMessage(prefix + " Constant Texture");
        ok &= helper.SetRGBParameter("Constant Texture/Color", 1.f, 1.f, 1.f);
        return ok;
    }
    ok &= WriteBitmap(combined, "Add", ChannelTexture(channel));
    return ok;
}

bool theaMaterial::WriteWeightedTexture(const TheaHelper& helper, const std::string& name, int channel, float weight,
                                        ColorMode mode) {
    // The channel's texture becomes the first entry of a weighted texture in the named slot, and
    // its weight goes to Weight #0.
    bool ok = helper.ParseMessage(name + "/Set Weighted Texture");
    const ConstantHelper weighted(helper.GetPath() + "/" + name + "/Weighted Texture");
    ok &= WriteChannelTexture(weighted, "Add", channel, mode);
    ok &= weighted.SetDoubleParameter("Weight #0", weight);
    return ok;
}

bool theaMaterial::WriteWeightedColor(const TheaHelper& helper, const std::string& name, float red, float green,
                                      float blue, float weight, ColorMode mode) {
    bool ok = helper.ParseMessage(name + "/Set Weighted Texture");
    const ConstantHelper weighted(helper.GetPath() + "/" + name + "/Weighted Texture");
    ok &= WriteConstantColor(weighted, "Add", red, green, blue, mode);
    ok &= weighted.SetDoubleParameter("Weight #0", weight);
    return ok;
}

bool theaMaterial::WriteFresnelWeights(const TheaHelper& helper) {
    const float ior = GetFloatParameter(iface::ParamIor);
    // Recipes call this after adding both layers. Both weights become Fresnel ramps with the same
    // ior, but only weight #0 is inverted.
    bool ok = helper.ParseMessage("Fill Weights");
    ok &= helper.ParseMessage("Weight #0/Set Fresnel Ramp Texture");
    ok &= helper.ParseMessage("Weight #1/Set Fresnel Ramp Texture");
    ok &= helper.SetBooleanParameter("Weight #0/Inverted Attenuation", true);
    ok &= helper.SetDoubleParameter("Weight #0/Index of Refraction", ior);
    ok &= helper.SetDoubleParameter("Weight #1/Index of Refraction", ior);
    ok &= helper.SetRGBParameter("Weight #0/Low Color", FresnelLow, FresnelLow, FresnelLow);
    ok &= helper.SetRGBParameter("Weight #1/Low Color", FresnelLow, FresnelLow, FresnelLow);
    ok &= helper.SetRGBParameter("Weight #0/High Color", FresnelHigh, FresnelHigh, FresnelHigh);
    ok &= helper.SetRGBParameter("Weight #1/High Color", FresnelHigh, FresnelHigh, FresnelHigh);
    return ok;
}

bool theaMaterial::WriteFresnelWhiteWeights(const TheaHelper& helper) {
    bool ok = helper.ParseMessage("Fill Weights");
    ok &= helper.ParseMessage("Weight #0/Set Fresnel Ramp Texture");
    ok &= helper.ParseMessage("Weight #1/Set Constant Texture");
    ok &= helper.SetBooleanParameter("Weight #0/Inverted Attenuation", true);
    ok &= helper.SetDoubleParameter("Weight #0/Index of Refraction", GetFloatParameter(iface::ParamIor));
    ok &= helper.SetRGBParameter("Weight #0/Low Color", FresnelLow, FresnelLow, FresnelLow);
    ok &= helper.SetRGBParameter("Weight #0/High Color", FresnelHigh, FresnelHigh, FresnelHigh);
    ok &= helper.SetRGBParameter("Weight #1/Color", 1.f, 1.f, 1.f);
    return ok;
}

bool theaMaterial::WriteBumpMapping(const TheaHelper& model) {
    // A model written before (the preview's, a material written again) may hold bump mapping in the null
    // modifier's place, under its own kind's name: reset, it is the null modifier again, which then takes its reset.
    model.ResetIfPresent("Bump Mapping");
    bool ok = model.ParseMessage("Null Intersection Modifier/Reset");
    // An untextured bump channel leaves the modifier in its reset, null state.
    if (!ChannelTextured(iface::ChannelBump)) return ok;
    ok &= model.ParseMessage("Null Intersection Modifier/Set Bump Mapping");
    ok &= WriteBitmap(ChildHelper(&model, "Bump Mapping/Texture"), "Set", ChannelTexture(iface::ChannelBump));
    ok &= model.SetBooleanParameter("Bump Mapping/Texture/Bitmap Texture/Inverted",
                                    GetBoolParameter(iface::ParamInvertBump));
    ok &= model.SetDoubleParameter("Bump Mapping/Strength", GetFloatParameter(iface::ParamBump));
    return ok;
}

bool theaMaterial::WriteFogInterior(const TheaHelper& model, const float absorption[3], const float falloff[3],
                                    const float scatter[3], const float emittance[3]) {
    // A fog written before stands in the null interior's place under its own name.
    model.ResetIfPresent("Simple Fog Interior");
    bool ok = model.ParseMessage("Null Interior/Reset");
    ok &= model.ParseMessage("Null Interior/Set Simple Fog Interior");
    const ConstantHelper fog(model.GetPath() + "/Simple Fog Interior");
    ok &= fog.SetRGBParameter("Absorption", absorption[0], absorption[1], absorption[2]);
    ok &= fog.SetRGBParameter("Falloff", falloff[0], falloff[1], falloff[2]);
    ok &= fog.SetRGBParameter("Emittance Color", emittance[0], emittance[1], emittance[2]);
    ok &= fog.SetDoubleParameter("Emittance Intensity", 1.f);
    ok &= fog.SetRGBParameter("Scatter Color", scatter[0], scatter[1], scatter[2]);
    ok &= fog.SetDoubleParameter("Scatter Intensity", 1.f);
    return ok;
}

bool theaMaterial::WriteAlphaMapping(const TheaHelper& model, int channel, float alpha) {
    // As the bump mapping: alpha mapping written before stands in the null modifier's place under its own name.
    model.ResetIfPresent("Alpha Mapping");
    bool ok = model.ParseMessage("Null Acceptance Modifier/Reset");
    // Alpha mapping needs a textured channel whose file can carry alpha. The texture is registered
    // before the ending is checked, so a refused file still enters the collection.
    if (!ChannelTextured(channel)) return ok;
    const std::wstring file = ChannelTexture(channel);
    const int index = RegisterTexture(file);
    const std::string narrow = ToNarrow(file);
    if (!CarriesAlpha(narrow)) return ok;
    ok &= model.ParseMessage("Null Acceptance Modifier/Set Alpha Mapping");
    ok &= model.ParseMessage("Alpha Mapping/Texture/Set Bitmap Texture");
    const std::string bitmap = "Alpha Mapping/Texture/Bitmap Texture/";
    ok &= model.SetStringParameter(bitmap + "Filename", narrow);
    const std::string modelPath = model.GetPath();
    // Ties both the filename and the alpha-channel switch paths to the texture index.
    ResourceCollection::Instance()->AddTextureReference2(index, modelPath + "/" + bitmap + "Filename",
                                                         modelPath + "/" + bitmap + "Alpha Channel");
    ok &= model.SetBooleanParameter(bitmap + "Alpha Channel", true);
    // The threshold is half the alpha: an opaque channel gives 0.5, and alpha 0.4 gives 0.2.
    ok &= model.SetDoubleParameter("Alpha Mapping/Threshold", alpha * AlphaThresholdFactor);
    return ok;
}

} // namespace orvelle::thea
