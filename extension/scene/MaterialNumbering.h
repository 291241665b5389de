#pragma once
// The numbers that cross ITemplateMaterial between the GUI and the extension:
// material types, channel ids, channel data-type bits and material parameters with
// their attribute keys in "KT_mat", kinds and defaults.

#include <array>
#include <string>

namespace orvelle::data {

enum MaterialType : int {
    TypeLibrary = -1, // a copy of an engine library material
    TypeMatte = 0,
    TypePlastic = 1,
    TypeDielectricGlass = 2,
    TypeFrostedGlass = 3,
    TypeThinGlass = 4,
    TypeMatteMetal = 5,
    TypeAshikhminMetal = 6,
    TypeEmitter = 7,
    TypeFakeEmitter = 8,
    TypeFastPlastic = 9,
    TypeFastMetal = 10,
    TypeSubsurfaceScattering = 11,
};

// The type of a material whose stored type is a name; any unknown text is Matte.
int MaterialTypeFromName(const std::wstring& name);

enum ChannelId : int {
    ChannelDiffuse = 0,
    ChannelAmbient = 1,
    ChannelSpecular = 2,
    ChannelReflection = 3,
    ChannelRefraction = 4,
    ChannelTranslucent = 5,
    ChannelTransmittance = 6,
    ChannelBump = 7,
    ChannelSketchup = 8, // the host material's own colour, alpha and texture
    ChannelRadiance = 9,
};
inline constexpr int ChannelCount = 10;
inline bool IsChannelId(int id) {
    return id >= 0 && id < ChannelCount;
}

// Data-type bits of a channel.
inline constexpr int DataTextured = 1;
inline constexpr int DataLinked = 2; // answers with the "Sketchup" channel's values

enum MaterialParameter : int {
    ParamIor = 0,
    ParamShine = 1,
    ParamBump = 2,
    ParamSmooth = 3,
    ParamWeld = 4,
    ParamInvertBump = 5,
    ParamShadow = 6,
    ParamVisibleEmitter = 7,
    ParamUseWireframe = 8,
    ParamWireframeThickness = 9,
    ParamSssOpacity = 10,
    ParamUseIes = 11,
    ParamIesFile = 12,
    ParamEmitterPower = 13,
    ParamFakeEmitter = 14,
    ParamDescription = 15,
    ParamTemplate = 16,
    ParamAlias = 17,
    ParamCustom = 18,
};
inline constexpr int MaterialParameterCount = 19;
inline bool IsMaterialParameter(int parameter) {
    return parameter >= 0 && parameter < MaterialParameterCount;
}

enum class ParameterKind { Float, Flag, Text };

// Indexed by MaterialParameter. A float read of a flag or text parameter answers 0,
// a flag read of a float or text parameter false.
extern const std::array<const char*, MaterialParameterCount> MaterialParameterKeys;
extern const std::array<ParameterKind, MaterialParameterCount> MaterialParameterKinds;
extern const std::array<float, MaterialParameterCount> MaterialParameterDefaults;
extern const std::array<bool, MaterialParameterCount> MaterialFlagDefaults;

} // namespace orvelle::data
