// The engine layers, weights and constants of each material type.
#include "theaMaterial.h"

#include "RenderNumbers.h"
#include "StringUtils.h"
#include "TheaHelper.h"

#include <algorithm>
#include <cmath>

namespace orvelle::thea {

namespace {

using Mode = theaMaterial::ColorMode;
using namespace iface;

constexpr float GlassClearAlpha = 0.01f;
constexpr float GlassScale = 100.f;
constexpr float GlassFactor = 0.5f;
constexpr float SubsurfaceLowest = 0.05f;
constexpr float SubsurfaceHighest = 0.95f;
constexpr float ComplementaryHueShift = 3.f;
constexpr float EmitterEfficiency = 0.021f;

// How much of a glass passes light, from the alpha of its channel; nearly clear
// glass passes all of it and the rest falls off logarithmically.
float GlassWeight(float alpha) {
    // At or below 0.01 the weight is 1 - alpha, e.g. 0.99 at alpha 0.01. Above that, alpha 0.5
    // gives 0.5*log10(50) ≈ 0.85 and alpha 0.9 gives 0.5*log10(10) = 0.5. Alpha 0.99 gives
    // log10(1) = 0, and alpha 1 gives log10(0), minus infinity, so both clamp to 0.
    if (alpha <= GlassClearAlpha) return 1.f - alpha;
    return std::clamp(GlassFactor * std::log10(GlassScale * (1.f - alpha)), 0.f, 1.f);
}

} // namespace

bool theaMaterial::WriteMatteDiffuse(const TheaHelper& layer, float alpha, float ior) {
    // A partly transparent diffuse splits into a weighted diffuse and a weighted refraction. Alpha
    // 0.25 gives diffuse weight 0.25 and refraction 0.75. Only an opaque diffuse is ever
    // Fresnel-combined, and only when ior exceeds 1.
    if (alpha < 1.f) {
        bool ok = WriteWeightedTexture(layer, "Diffuse", ChannelDiffuse, alpha, Mode::Plain);
        ok &= WriteWeightedTexture(layer, "Refraction", ChannelDiffuse, 1.f - alpha, Mode::BrightWhite);
        return ok;
    }
    const ChildHelper diffuse(&layer, "Diffuse");
    if (ior > 1.f) return WriteFresnelCombinedTexture(diffuse, "Set", ChannelDiffuse, Mode::Plain, ior);
    return WriteChannelTexture(diffuse, "Set", ChannelDiffuse, Mode::Plain);
}

bool theaMaterial::BuildMatte(const TheaHelper& layer, const TheaHelper& model) {
    const float alpha = ChannelAlpha(ChannelDiffuse);
    const float ior = GetFloatParameter(ParamIor);
    bool ok = WriteMatteDiffuse(layer, alpha, ior);
    ok &= layer.SetDoubleParameter("Index of Refraction", ior);
    // An ior of exactly 1 leaves Matte without a specular part. Otherwise the specular is added
    // with sampling off, whereas Fast Plastic always adds it with sampling on.
    if (ior != 1.f) {
        ok &= layer.SetDoubleParameter("Shininess", GetFloatParameter(ParamShine));
        ok &= layer.SetBooleanParameter("Specular Sampling", false);
        ok &= layer.SetStringParameter("Specular Attenuation", "Fresnel");
        ok &= WriteChannelTexture(ChildHelper(&layer, "Specular"), "Set", ChannelSpecular, Mode::Plain);
    }
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildFastPlastic(const TheaHelper& layer, const TheaHelper& model) {
    const float alpha = ChannelAlpha(ChannelDiffuse);
    const float ior = GetFloatParameter(ParamIor);
    bool ok = WriteMatteDiffuse(layer, alpha, ior);
    ok &= layer.SetDoubleParameter("Index of Refraction", ior);
    ok &= layer.SetDoubleParameter("Shininess", GetFloatParameter(ParamShine));
    ok &= layer.SetBooleanParameter("Specular Sampling", true);
    ok &= layer.SetStringParameter("Specular Attenuation", "Fresnel");
    ok &= WriteChannelTexture(ChildHelper(&layer, "Specular"), "Set", ChannelSpecular, Mode::Plain);
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildPlastic(const TheaHelper& layer, const TheaHelper& model) {
    const float ior = GetFloatParameter(ParamIor);
    // Layer is a Layered Material, set by ApplyType or as the wireframe's second layer. Its #0
    // becomes the diffuse base and #1 the specular coat added below; each is addressed only after
    // its Add.
    bool ok = layer.ParseMessage("Add Whitted Material");
    const ConstantHelper base(layer.GetPath() + "/#0");
    const float alpha = ChannelAlpha(ChannelDiffuse);
    if (alpha < 1.f) {
        ok &= WriteWeightedTexture(base, "Diffuse", ChannelDiffuse, alpha, Mode::Plain);
        ok &= WriteWeightedTexture(base, "Refraction", ChannelDiffuse, 1.f - alpha, Mode::BrightWhite);
    } else {
        ok &= WriteChannelTexture(ChildHelper(&base, "Diffuse"), "Set", ChannelDiffuse, Mode::Plain);
    }
    ok &= base.SetDoubleParameter("Index of Refraction", ior);
    ok &= layer.ParseMessage("Add Whitted Material");
    const ChildHelper coat(&layer, "#1");
    ok &= WriteChannelTexture(ChildHelper(&coat, "Specular"), "Set", ChannelSpecular, Mode::Plain);
    ok &= coat.SetDoubleParameter("Shininess", GetFloatParameter(ParamShine));
    ok &= coat.SetBooleanParameter("Specular Sampling", true);
    ok &= coat.SetStringParameter("Specular Attenuation", "Fresnel");
    ok &= coat.SetDoubleParameter("Index of Refraction", ior);
    // Weight #0 gets an inverted Fresnel ramp and weight #1 constant white.
    ok &= WriteFresnelWhiteWeights(layer);
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildDielectricGlass(const TheaHelper& layer, const TheaHelper& model) {
    // Refraction alpha 0.9 gives weight 0.5, and the alpha threshold is then half of 1 - 0.5, i.e.
    // 0.25.
    const float weight = GlassWeight(ChannelAlpha(ChannelRefraction));
    bool ok = WriteWeightedTexture(layer, "Refraction", ChannelRefraction, weight, Mode::Bright);
    ok &= WriteChannelTexture(ChildHelper(&layer, "Reflection"), "Set", ChannelReflection, Mode::Plain);
    ok &= layer.SetDoubleParameter("Index of Refraction/Index", GetFloatParameter(ParamIor));
    ok &= WriteAlphaMapping(model, ChannelRefraction, 1.f - weight);
    return ok;
}

bool theaMaterial::BuildFrostedGlass(const TheaHelper& layer, const TheaHelper& model) {
    // Same two-layer shape as Plastic, but the base transmits rather than diffuses and the coat
    // only reflects; both weights become Fresnel ramps.
    bool ok = layer.ParseMessage("Add Whitted Material");
    const ConstantHelper base(layer.GetPath() + "/#0");
    const float weight = GlassWeight(ChannelAlpha(ChannelTransmittance));
    ok &= WriteWeightedTexture(base, "Transmitted", ChannelTransmittance, weight, Mode::BrightWhite);
    ok &= base.SetDoubleParameter("Index of Refraction", GetFloatParameter(ParamIor));
    ok &= base.SetDoubleParameter("Transmitted Shininess", GetFloatParameter(ParamShine));
    ok &= base.SetBooleanParameter("Transmitted Sampling", true);
    ok &= base.SetStringParameter("Transmitted Attenuation", "None");
    ok &= layer.ParseMessage("Add Whitted Material");
    const ChildHelper coat(&layer, "#1");
    ok &= WriteChannelTexture(ChildHelper(&coat, "Reflection"), "Set", ChannelReflection, Mode::Plain);
    ok &= WriteFresnelWeights(layer);
    ok &= WriteAlphaMapping(model, ChannelTransmittance, 1.f - weight);
    return ok;
}

bool theaMaterial::BuildThinGlass(const TheaHelper& layer, const TheaHelper& model) {
    const ChildHelper reflectance(&layer, "Reflectance");
    bool ok = true;
    // Stays 1 for a textured reflection, which makes its alpha threshold 0.5.
    float alpha = 1.f;
    if (ChannelTextured(ChannelReflection)) {
        ok &= WriteChannelTexture(reflectance, "Set", ChannelReflection, Mode::Plain);
    } else {
        float rgb[3] = {0.f, 0.f, 0.f};
        ChannelColor(ChannelReflection, rgb);
        alpha = ChannelAlpha(ChannelReflection);
        // Transparency darkens the reflectance while keeping hue and saturation. (1, 0.5, 0) at
        // alpha 0.25 gets value 0.75 and becomes (0.75, 0.375, 0); a grey simply becomes 1 -
        // alpha.
        if (alpha < 1.f) {
            float hue, saturation, value;
            RgbToHsv(rgb[0], rgb[1], rgb[2], hue, saturation, value);
            HsvToRgb(hue, saturation, 1.f - alpha, rgb[0], rgb[1], rgb[2]);
        }
        ok &= layer.ParseMessage("Reflectance/Set Constant Texture");
        ok &= layer.SetRGBParameter("Reflectance/Constant Texture/Color", rgb[0], rgb[1], rgb[2]);
    }
    ok &= layer.SetDoubleParameter("Index of Refraction", GetFloatParameter(ParamIor));
    ok &= WriteAlphaMapping(model, ChannelReflection, alpha);
    return ok;
}

bool theaMaterial::BuildMatteMetal(const TheaHelper& layer, const TheaHelper& model) {
    const float alpha = ChannelAlpha(ChannelDiffuse);
    const float shine = GetFloatParameter(ParamShine);
    const float ior = GetFloatParameter(ParamIor);
    // Builds one Whitted layer, which also refracts with weight 1 - alpha when alpha is below 1.
    // Layer #0 takes the diffuse channel, #1 the specular.
    auto metalLayer = [&](const TheaHelper& metal, int channel) {
        bool ok = WriteChannelTexture(ChildHelper(&metal, "Specular"), "Set", channel, Mode::Plain);
        if (alpha < 1.f) ok &= WriteWeightedTexture(metal, "Refraction", channel, 1.f - alpha, Mode::Plain);
        ok &= metal.SetDoubleParameter("Shininess", shine);
        ok &= metal.SetBooleanParameter("Specular Sampling", true);
        ok &= metal.SetStringParameter("Specular Attenuation", "None");
        ok &= metal.SetDoubleParameter("Index of Refraction", ior);
        return ok;
    };
    bool ok = layer.ParseMessage("Add Whitted Material");
    ok &= metalLayer(ChildHelper(&layer, "#0"), ChannelDiffuse);
    ok &= layer.ParseMessage("Add Whitted Material");
    ok &= metalLayer(ConstantHelper(layer.GetPath() + "/#1"), ChannelSpecular);
    ok &= WriteFresnelWeights(layer);
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildAshikhminMetal(const TheaHelper& layer, const TheaHelper& model) {
    const float shine = GetFloatParameter(ParamShine);
    const float ior = GetFloatParameter(ParamIor);
    auto metalLayer = [&](const TheaHelper& metal, int channel) {
        bool ok = WriteChannelTexture(ChildHelper(&metal, "Specular"), "Set", channel, Mode::Plain);
        ok &= metal.SetDoubleParameter("Shininess X", shine);
        ok &= metal.SetDoubleParameter("Shininess Y", shine);
        ok &= metal.SetBooleanParameter("Specular Sampling", true);
        ok &= metal.SetStringParameter("Attenuation", "None");
        ok &= metal.SetDoubleParameter("Index of Refraction", ior);
        return ok;
    };
    // Unlike Matte Metal, neither Ashikhmin layer refracts; the diffuse alpha only feeds the alpha
    // mapping.
    bool ok = layer.ParseMessage("Add Ashikhmin Material");
    const float alpha = ChannelAlpha(ChannelDiffuse);
    ok &= metalLayer(ChildHelper(&layer, "#0"), ChannelDiffuse);
    ok &= layer.ParseMessage("Add Ashikhmin Material");
    ok &= metalLayer(ChildHelper(&layer, "#1"), ChannelSpecular);
    ok &= WriteFresnelWeights(layer);
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildFastMetal(const TheaHelper& layer, const TheaHelper& model) {
    float low[3] = {0.f, 0.f, 0.f};
    ChannelColor(ChannelDiffuse, low);
    const float alpha = ChannelAlpha(ChannelDiffuse);
    // High starts as the diffuse colour, so a missing specular channel gives a one-colour ramp.
    // With both channels missing, low and high are black.
    float high[3] = {low[0], low[1], low[2]};
    ChannelColor(ChannelSpecular, high);
    const float ior = GetFloatParameter(ParamIor);
    // A single layer whose specular is a Fresnel ramp from the diffuse colour to the specular
    // colour, both sides using the material's ior.
    bool ok = layer.ParseMessage("Specular/Set Fresnel Ramp Texture");
    ok &= layer.SetRGBParameter("Specular/Fresnel Ramp Texture/Low Color", low[0], low[1], low[2]);
    ok &= layer.SetRGBParameter("Specular/Fresnel Ramp Texture/High Color", high[0], high[1], high[2]);
    ok &= layer.SetDoubleParameter("Specular/Fresnel Ramp Texture/Index of Refraction", ior);
    ok &= layer.SetDoubleParameter("Index of Refraction", ior);
    ok &= layer.SetDoubleParameter("Shininess", GetFloatParameter(ParamShine));
    ok &= layer.SetBooleanParameter("Specular Sampling", true);
    ok &= layer.SetStringParameter("Specular Attenuation", "None");
    ok &= WriteAlphaMapping(model, ChannelDiffuse, alpha);
    return ok;
}

bool theaMaterial::BuildSubsurfaceScattering(const TheaHelper& layer, const TheaHelper& model) {
    const float ior = GetFloatParameter(ParamIor);
    const float shine = GetFloatParameter(ParamShine);
    bool ok = layer.ParseMessage("Add Whitted Material");
    const ChildHelper base(&layer, "#0");
    // The clamp keeps some weight on both parts: alpha 1 gives 0.95 diffuse and 0.05 transmitted,
    // alpha 0 gives 0.05 and 0.95.
    const float diffuse = std::clamp(ChannelAlpha(ChannelDiffuse), SubsurfaceLowest, SubsurfaceHighest);
    ok &= WriteWeightedTexture(base, "Diffuse", ChannelDiffuse, diffuse, Mode::Plain);
    const bool textured = ChannelTextured(ChannelDiffuse);
    if (textured)
        ok &= WriteWeightedTexture(base, "Transmitted", ChannelDiffuse, 1.f - diffuse, Mode::BrightWhite);
    else
        ok &= WriteWeightedColor(base, "Transmitted", 1.f, 1.f, 1.f, 1.f - diffuse, Mode::BrightWhite);
    ok &= base.SetDoubleParameter("Index of Refraction", ior);
    ok &= base.SetDoubleParameter("Transmitted Shininess", shine);
    ok &= base.SetBooleanParameter("Transmitted Sampling", true);
    ok &= base.SetStringParameter("Transmitted Attenuation", "None");
    ok &= layer.ParseMessage("Add Whitted Material");
    const ChildHelper coat(&layer, "#1");
    ok &= WriteChannelTexture(ChildHelper(&coat, "Specular"), "Set", ChannelSpecular, Mode::Plain);
    ok &= coat.SetDoubleParameter("Shininess", shine);
    ok &= coat.SetBooleanParameter("Specular Sampling", true);
    ok &= coat.SetStringParameter("Specular Attenuation", "Fresnel");
    ok &= coat.SetDoubleParameter("Index of Refraction", ior);
    ok &= WriteFresnelWhiteWeights(layer);

    // Light travelling inside takes on the complementary hue of the surface colour.
    const float density = GetFloatParameter(ParamSssOpacity);
    float falloff[3] = {density, density, density};
    // A textured channel keeps a grey falloff equal to the opacity setting.
    if (!textured) {
        float rgb[3] = {1.f, 1.f, 1.f};
        ChannelColor(ChannelDiffuse, rgb);
        float hue, saturation, value;
        RgbToHsv(rgb[0], rgb[1], rgb[2], hue, saturation, value);
        hue -= ComplementaryHueShift;
        if (hue < 0.f) hue += 6.f;
        // Hue moves half the circle and value inverts. (0.5, 0.25, 0) has hue 0.5 and value 0.5,
        // giving hue 3.5 and value 0.5, so the falloff is (0, 0.25, 0.5) times density. A white or
        // missing channel has value 1 and yields zero falloff.
        HsvToRgb(hue, saturation, 1.f - value, falloff[0], falloff[1], falloff[2]);
        for (float& component : falloff) component *= density;
    }
    const float white[3] = {1.f, 1.f, 1.f};
    const float black[3] = {0.f, 0.f, 0.f};
    // Absorption and scatter are white and emittance black; only the falloff varies with the
    // material.
    ok &= WriteFogInterior(model, white, falloff, white, black);
    // The clamped diffuse weight, not the raw alpha, sets the alpha threshold.
    ok &= WriteAlphaMapping(model, ChannelDiffuse, diffuse);
    return ok;
}

bool theaMaterial::BuildEmitter(const TheaHelper& layer, const TheaHelper& model, int engineModel) {
    // Reset strips the surface layer, leaving the emittance as the material's only part.
    bool ok = layer.ParseMessage("Reset");
    reference_pointer<iface::IChannel> radiance(GetChannel(ChannelRadiance));
    // Read straight from the channel without clamping, with 1 for a missing channel; it only sets
    // the alpha threshold.
    const float emission = radiance ? radiance->GetAlpha() : 1.f;
    const ModelEmittanceHelper emittance(engineModel);
    const std::wstring iesFile = GetStringParameter(ParamIesFile);
    // IES is used only when enabled and a file is named; otherwise a diffuse light gets power,
    // efficiency, emitter flag and unit.
    const bool ies = GetBoolParameter(ParamUseIes) && !iesFile.empty();
    ok &= emittance.ParseMessage(ies ? "Set IES Light" : "Set Diffuse Light");
    const ConstantHelper radianceSlot(emittance.GetPath() + "/Radiance");
    if (ChannelTextured(ChannelRadiance)) {
        ok &= WriteBitmap(radianceSlot, "Set", ChannelTexture(ChannelRadiance));
    } else {
        // A missing radiance channel leaves this white.
        float rgb[3] = {1.f, 1.f, 1.f};
        ChannelColor(ChannelRadiance, rgb);
        ok &= radianceSlot.ParseMessage("Set Constant Texture");
        ok &= radianceSlot.SetRGBParameter("Constant Texture/Color", rgb[0], rgb[1], rgb[2]);
    }
    if (ies) {
        ok &= emittance.SetStringParameter("Filename", ToNarrow(iesFile));
    } else {
        ok &= emittance.SetDoubleParameter("Power", GetFloatParameter(ParamEmitterPower));
        ok &= emittance.SetDoubleParameter("Efficiency", EmitterEfficiency);
        ok &= emittance.SetBooleanParameter("Emitter", !GetBoolParameter(ParamFakeEmitter));
        ok &= emittance.SetStringParameter("Unit", "Watts/m2");
    }
    ok &= WriteAlphaMapping(model, ChannelRadiance, emission);
    // Overrides the Visible true that ApplyType writes before the recipe.
    ok &= model.SetBooleanParameter("Visible", GetBoolParameter(ParamVisibleEmitter));
    return ok;
}

} // namespace orvelle::thea
