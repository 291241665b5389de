#pragma once
// The engine side of a material: what the engine material builder needs beyond the
// material's settings, and the IApply that writes it into the engine.
// The builder's write procedures live in theaMaterialWriters.cpp, the recipe of
// each material type in theaMaterialRecipes.cpp. Every procedure attempts all of
// its engine calls and answers whether the engine accepted them all.

#include "MaterialKey.h"
#include "dataMaterial.h"

#include <string>

namespace orvelle::thea {

class TheaHelper;

class theaMaterial : public data::dataMaterial {
public:
    // How a channel's colour reaches the engine.
    enum class ColorMode {
        Plain,       // colour as stored, or the bitmap
        Bright,      // colour at full HSV value, or the bitmap
        BrightWhite, // colour at full HSV value; a textured channel gives white
    };

    // A new material object has never been written into the engine.
    theaMaterial() { modified_ = true; }

    void Apply(int engineModel) override;
    bool IsModified() override { return modified_; }

    // Size of one texture repeat in model units, by which texture coordinates are divided.
    virtual void GetTextureSize(float* width, float* height);
    // A new material of the same kind over the same library holding only defaults
    // (count 0), or null.
    virtual theaMaterial* CreateBlank() { return nullptr; }
    // A file named by the material, found against the model's folder.
    virtual std::wstring ResolvePath(std::wstring file) = 0;
    // What IsSameMaterial compares, as a key for hashed lookups: the material object
    // itself, unless it stands for a host material.
    virtual data::MaterialKey Key() { return {this, false}; }

    // Hue in sextants (0 to 6), saturation and value 0 to 1.
    static void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);
    static void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue);

protected:
    bool WriteChannelTexture(const TheaHelper& helper, const std::string& prefix, int channel, ColorMode mode);
    bool WriteConstantColor(const TheaHelper& helper, const std::string& prefix, float red, float green, float blue,
                            ColorMode mode);
    bool WriteFresnelCombinedTexture(const TheaHelper& helper, const std::string& prefix, int channel, ColorMode mode,
                                     float ior);
    bool WriteWeightedTexture(const TheaHelper& helper, const std::string& name, int channel, float weight,
                              ColorMode mode);
    bool WriteWeightedColor(const TheaHelper& helper, const std::string& name, float red, float green, float blue,
                            float weight, ColorMode mode);
    bool WriteFresnelWeights(const TheaHelper& helper);
    bool WriteFresnelWhiteWeights(const TheaHelper& helper);
    bool WriteBumpMapping(const TheaHelper& model);
    bool WriteFogInterior(const TheaHelper& model, const float absorption[3], const float falloff[3],
                          const float scatter[3], const float emittance[3]);
    bool WriteAlphaMapping(const TheaHelper& model, int channel, float alpha);

    bool BuildMatte(const TheaHelper& layer, const TheaHelper& model);
    bool BuildFastPlastic(const TheaHelper& layer, const TheaHelper& model);
    bool BuildPlastic(const TheaHelper& layer, const TheaHelper& model);
    bool BuildDielectricGlass(const TheaHelper& layer, const TheaHelper& model);
    bool BuildFrostedGlass(const TheaHelper& layer, const TheaHelper& model);
    bool BuildThinGlass(const TheaHelper& layer, const TheaHelper& model);
    bool BuildMatteMetal(const TheaHelper& layer, const TheaHelper& model);
    bool BuildAshikhminMetal(const TheaHelper& layer, const TheaHelper& model);
    bool BuildFastMetal(const TheaHelper& layer, const TheaHelper& model);
    bool BuildSubsurfaceScattering(const TheaHelper& layer, const TheaHelper& model);
    bool BuildEmitter(const TheaHelper& layer, const TheaHelper& model, int engineModel);

private:
    void ApplyLibrary(int engineModel);
    void ApplyType(int engineModel, int type);
    bool WriteWireframeLayers(const TheaHelper& material, int type);
    bool WriteRecipe(int type, const TheaHelper& layer, const TheaHelper& model, int engineModel);
    // The diffuse part shared by Matte and Fast Plastic.
    bool WriteMatteDiffuse(const TheaHelper& layer, float alpha, float ior);
    // A bitmap slot: "<prefix> Bitmap Texture" with its file named and registered.
    bool WriteBitmap(const TheaHelper& helper, const std::string& prefix, const std::wstring& file);

    // Channel reads that a missing channel answers as untextured, opaque and with
    // the starting colour.
    bool ChannelTextured(int channel);
    std::wstring ChannelTexture(int channel);
    void ChannelColor(int channel, float rgb[3]);
    // Clamped to 0..1; a channel that reports no number counts as opaque.
    float ChannelAlpha(int channel);
};

} // namespace orvelle::thea
