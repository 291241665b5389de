// The shared numbering of material parameters, types and channels.
#include "RenderNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace orvelle::iface;

TEST(MaterialNumberingTest, EveryParameterHasItsKeyKindAndDefault) {
    using K = ParameterKind;
    struct Row {
        int id;
        const char* key;
        K kind;
        float number;              // the float default
        bool flag;                 // the flag default
        const wchar_t* text = L""; // the text default
    } rows[] = {
        {ParamIor, "ior", K::Float, 1.f, false},
        {ParamShine, "shine", K::Float, 128.f, false},
        {ParamBump, "bump", K::Float, 1.f, false},
        {ParamSmooth, "smooth", K::Float, 0.f, false},
        {ParamWeld, "weld", K::Flag, 0.f, false},
        {ParamInvertBump, "invert_bump", K::Flag, 0.f, false},
        {ParamShadow, "shadow", K::Flag, 0.f, true},
        {ParamVisibleEmitter, "visible_emitter", K::Flag, 0.f, true},
        {ParamUseWireframe, "use_wireframe", K::Flag, 0.f, false},
        {ParamWireframeThickness, "wireframe_thickness", K::Float, 0.001f, false},
        {ParamSssOpacity, "sss_opacity", K::Float, 1.f, false},
        {ParamUseIes, "use_ies", K::Flag, 0.f, false},
        {ParamIesFile, "ies_file", K::Text, 0.f, false},
        {ParamEmitterPower, "emitter_power", K::Float, 60.f, false},
        {ParamFakeEmitter, "fake_emitter", K::Flag, 0.f, false},
        {ParamDescription, "description", K::Text, 0.f, false, L"Generic"},
        {ParamTemplate, "template", K::Text, 0.f, false, L"Custom"},
        {ParamAlias, "alias", K::Text, 0.f, false},
        {ParamCustom, "custom", K::Flag, 0.f, false},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(MaterialParameterCount));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.id, static_cast<int>(i));
        EXPECT_STREQ(MaterialParameterKeys[i], row.key);
        EXPECT_EQ(MaterialParameterKinds[i], row.kind);
        EXPECT_FLOAT_EQ(MaterialParameterDefaults[i], row.number);
        EXPECT_EQ(MaterialFlagDefaults[i], row.flag);
        EXPECT_EQ(MaterialTextDefaults[i], row.text);
    }
    EXPECT_FALSE(IsMaterialParameter(-1));
    EXPECT_FALSE(IsMaterialParameter(MaterialParameterCount));
    EXPECT_TRUE(IsMaterialParameter(ParamCustom));
}

TEST(MaterialNumberingTest, TypeNamesMapExactlyAndEverythingElseIsMatte) {
    struct Case {
        const wchar_t* name;
        int type;
    } cases[] = {
        {L"Matte", 0},           {L"Plastic", 1},     {L"Dielectric Glass", 2},
        {L"Frosted Glass", 3},   {L"Thin Glass", 4},  {L"Matte Metal", 5},
        {L"Ashikhmin Metal", 6}, {L"Emitter", 7},     {L"Fake Emitter", 8},
        {L"Fast Plastic", 9},    {L"Fast Metal", 10}, {L"Subsurface Scattering", 11},
        {L"Library", -1},        {L"matte", 0},       {L"", 0},
        {L"Fast Metal ", 0},     {L"library", 0},     {L"Emitter\u00e9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.name).size());
        EXPECT_EQ(MaterialTypeFromName(c.name), c.type);
    }
}

TEST(MaterialNumberingTest, ChannelNamesMapExactlyAndEverythingElseIsDiffuse) {
    const std::pair<const wchar_t*, int> channels[] = {
        {L"Diffuse", 0},     {L"Ambient", 1},       {L"Specular", 2}, {L"Reflection", 3}, {L"Refraction", 4},
        {L"Translucent", 5}, {L"Transmittance", 6}, {L"Bump", 7},     {L"Sketchup", 8},   {L"Radiance", 9},
        {L"diffuse", 0},     {L"Bumps", 0},         {L"", 0},
    };
    for (const auto& [name, id] : channels) EXPECT_EQ(ChannelIdFromName(name), id) << name;
}
