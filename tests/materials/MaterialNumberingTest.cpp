// The shared numbering of material parameters, types and channels.
#include "MaterialContract.h"

#include <gtest/gtest.h>

#include <string>
#include <iterator>
#include <utility>

using namespace orvelle::iface;

// Parameter ids are walked from 0 to MaterialParameterCount - 1, and each id is checked against
// the row at the same position, so the table below must stay in id order.
TEST(MaterialNumberingTest, EveryParameterHasItsKeyKindAndDefault) {
    using K = ParameterKind;
    // Every row gives both a float and a flag default so one loop can check FloatDefault and
    // FlagDefault for every id: a flag row expects 0 as its float, and a float or text row expects
    // false as its flag.
    struct Row {
        int id;
        const char* key;
        K kind;
        float number;              // the float default
        bool flag;                 // the flag default
        // Left at this initializer by every row except description and template, so TextDefault
        // must answer empty text for all other ids.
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
    // The count is checked first, so a parameter added to the contract without a row here fails at
    // once instead of going unchecked.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(MaterialParameterCount));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.key);
        // A row's id must equal its position, e.g. ParamWeld must be 4, which is the row the
        // static_asserts below replace.
        EXPECT_EQ(row.id, static_cast<int>(i));
        const int p = static_cast<int>(i);
        EXPECT_STREQ(ParameterKey(p), row.key);
        EXPECT_TRUE(IsParameterOfKind(p, row.kind));
        EXPECT_FLOAT_EQ(FloatDefault(p), row.number);
        EXPECT_EQ(FlagDefault(p), row.flag);
        EXPECT_EQ(TextDefault(p), row.text);
    }
    // Only 0 through MaterialParameterCount - 1 are parameters: -1 and the count itself lie just
    // outside, and ParamCustom is the last row.
    EXPECT_FALSE(IsMaterialParameter(-1));
    EXPECT_FALSE(IsMaterialParameter(MaterialParameterCount));
    EXPECT_TRUE(IsMaterialParameter(ParamCustom));
    // Ids just outside on either side must answer a null key and zero, false and empty defaults.
    for (int outside : {-1, MaterialParameterCount}) {
        EXPECT_EQ(ParameterKey(outside), nullptr);
        EXPECT_EQ(FloatDefault(outside), 0.f);
        EXPECT_FALSE(FlagDefault(outside));
        EXPECT_EQ(TextDefault(outside), L"");
    }
}

// The table is checked while the libraries and this test are built: a table short of a row, with rows
// out of order, without a key or with a default of another kind than its row is refused.
namespace short_of_a_row {
// One row where the contract needs MaterialParameterCount rows, so IsParameterTable must refuse
// it.
constexpr MaterialParameterRow rows[] = {
    {ParamIor, "ior", ParameterKind::Float, 1.f},
};
} // namespace short_of_a_row

// The table with the row at `at` replaced.
template <std::size_t... I>
constexpr bool ChangedTableIsRefused(std::index_sequence<I...>, std::size_t at, MaterialParameterRow row) {
    const MaterialParameterRow rows[] = {(I == at ? row : MaterialParameters[I])...};
    return !IsParameterTable(rows);
}

// The index sequence is sized from MaterialParameters, so the copy always has as many rows as the
// real table and the swapped row is its only difference.
constexpr bool Refused(std::size_t at, MaterialParameterRow row) {
    return ChangedTableIsRefused(std::make_index_sequence<std::size(MaterialParameters)>(), at, row);
}

static_assert(IsParameterTable(MaterialParameters));
static_assert(!IsParameterTable(short_of_a_row::rows));
// Row 4 holds ParamWeld, so ParamInvertBump's id there breaks the order even though the other
// fields look valid.
static_assert(Refused(4, {ParamInvertBump, "weld", ParameterKind::Flag, false}), "out of order");
static_assert(Refused(4, {ParamWeld, "", ParameterKind::Flag, false}), "no key");
// Compared with the row on the line above, only the key is restored and the default changes from
// false to 0.f, so this refusal comes from the default's type alone.
static_assert(Refused(4, {ParamWeld, "weld", ParameterKind::Flag, 0.f}), "a float for a flag");
static_assert(Refused(15, {ParamDescription, "description", ParameterKind::Float, L"Generic"}), "a text for a float");
// Putting row 4 back unchanged must pass, which shows the refusals above come from the changed row
// and not from the copying.
static_assert(!Refused(4, MaterialParameters[4]), "the table as it is");

// Names must match exactly: different case, a trailing space or an extra accented letter fall back
// to Matte (0), and only "Library" answers -1, while "library" is Matte.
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
        // The trace shows the name's length, which tells apart cases that print alike, such as
        // "Fast Metal" and "Fast Metal ".
        SCOPED_TRACE(std::wstring(c.name).size());
        EXPECT_EQ(MaterialTypeFromName(c.name), c.type);
    }
}

// As with types, only exact names map; "diffuse", "Bumps" and the empty name all fall back to
// Diffuse (0).
TEST(MaterialNumberingTest, ChannelNamesMapExactlyAndEverythingElseIsDiffuse) {
    const std::pair<const wchar_t*, int> channels[] = {
        {L"Diffuse", 0},     {L"Ambient", 1},       {L"Specular", 2}, {L"Reflection", 3}, {L"Refraction", 4},
        {L"Translucent", 5}, {L"Transmittance", 6}, {L"Bump", 7},     {L"Sketchup", 8},   {L"Radiance", 9},
        {L"diffuse", 0},     {L"Bumps", 0},         {L"", 0},
    };
    for (const auto& [name, id] : channels) EXPECT_EQ(ChannelIdFromName(name), id) << name;
}
