// The builder's own sequence around the recipes: wireframe layering, bump and alpha
// mapping, library materials written as blanks, colour conversions, texture
// registration and the modified flag.
#include "BuilderTestSupport.h"
#include "CallText.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "NullUIHelper.h"
#include "ResourceCollection.h"
#include "StringUtils.h"

#include <algorithm>
#include <filesystem>

namespace builder_test {
namespace {

using namespace orvelle::iface;
using Lines = std::vector<std::string>;
using orvelle::thea::theaMaterial;

// Matches a whole call line, arguments included, so a call written with another value fails the
// check.
bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Builds a material with only its type set and every other field left at the MemoryMaterial
// defaults. The returned reference_pointer owns it.
reference_pointer<MemoryMaterial> Material(int type) {
    reference_pointer<MemoryMaterial> material(new MemoryMaterial);
    material->type = type;
    return material;
}

// The wire layer 0 and the material's layer 1 under two wireframe weights.
Lines Wireframe(const char* layerOne, const std::string& thickness, const std::string& threshold) {
    // Layer 0 is always a Whitted material. Layer 1 is added only when `layerOne` is non-null, so
    // the Emitter case (nullptr) expects no second Add line. With a layer one the sequence is 28
    // lines long; without one it is 27.
    Lines lines = {Send("{Mat}/Set Layered Material"), Send("{Mat}/Add Whitted Material")};
    if (layerOne) lines.push_back(Send(std::string("{Mat}/Add ") + layerOne));
    // The two weights take complementary colours: weight #0 is white on the wire and black inside,
    // and weight #1 is the reverse.
    lines =
        Join(lines, {Send("{Mat}/Fill Weights"), Send("{Mat}/Weight #0/Set Wireframe Texture"),
                     Send("{Mat}/Weight #1/Set Wireframe Texture"), SetRgb("{Mat}/Weight #0/Inner Color", "0, 0, 0"),
                     SetRgb("{Mat}/Weight #0/Wire Color", "1, 1, 1"), SetRgb("{Mat}/Weight #1/Inner Color", "1, 1, 1"),
                     SetRgb("{Mat}/Weight #1/Wire Color", "0, 0, 0")});
    // Each parameter is written for weight #0 and then weight #1 before the next parameter starts.
    // Written compares the whole order, so the order here must match the builder's.
    for (const char* weight : {"{Mat}/Weight #0/", "{Mat}/Weight #1/"})
        lines.push_back(SetReal(std::string(weight) + "Thickness", thickness));
    // The fadeout is the same fixed text in every case, whatever the material holds.
    for (const char* weight : {"{Mat}/Weight #0/", "{Mat}/Weight #1/"})
        lines.push_back(SetReal(std::string(weight) + "Fadeout", "0.001"));
    // Only open, hard inner and hard outer edges are switched on. The array order is the order the
    // builder writes the flags in.
    const std::pair<const char*, bool> edges[] = {{"All Edges", false},       {"Silhouette Edges", false},
                                                  {"Open Edges", true},       {"Soft Edges", false},
                                                  {"Hard Inner Edges", true}, {"Hard Outer Edges", true}};
    // Interleaved per edge (#0, #1), which gives 12 boolean lines.
    for (const auto& [key, on] : edges)
        for (const char* weight : {"{Mat}/Weight #0/", "{Mat}/Weight #1/"})
            lines.push_back(SetBool(std::string(weight) + key, on));
    // The threshold comes last. The plastic test passes "35" from ParamSmooth, and the untouched
    // cases pass "0".
    for (const char* weight : {"{Mat}/Weight #0/", "{Mat}/Weight #1/"})
        lines.push_back(SetReal(std::string(weight) + "Hard Edge Threshold", threshold));
    return lines;
}

// Takes at most `count` lines. A log shorter than expected then fails the comparison instead of
// reading past the end, so a 28-line log asked for 30 gives all 28.
Lines Prefix(const Lines& lines, std::size_t count) {
    return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())));
}

// Pins the whole common frame around a recipe: the emittance is reset first, "Visible" follows the
// root material, the alpha resets follow the index of refraction, and the bump resets come before
// "Shadow Caster". ParamShadow set to false shows up only in that last line.
TEST_F(BuilderTest, AMatteMaterialIsResetThenWrittenInOrderAndTheEngineHoldsItsValues) {
    auto material = Material(TypeMatte);
    material->Channel(ChannelDiffuse).Color(0.2f, 0.4f, 0.6f);
    material->flags[ParamShadow] = false;
    EXPECT_EQ(Written(*material),
              (Lines{Send("{E}/Reset"), Send("{Mat}/Reset"), Send("{Mat}/Set Whitted Material"),
                     SetBool("{M}/Visible", true), Send("{Mat}/Diffuse/Set Constant Texture"),
                     SetRgb("{Mat}/Diffuse/Constant Texture/Color", "0.2, 0.4, 0.6"),
                     SetReal("{Mat}/Index of Refraction", "1"), Send("{M}/Alpha Mapping/Reset"),
                     Send("{M}/Null Acceptance Modifier/Reset"), Send("{M}/Bump Mapping/Reset"),
                     Send("{M}/Null Intersection Modifier/Reset"), SetBool("{M}/Shadow Caster", false)}));
    // Reading the colour back from the scene shows that the engine accepted the path, beyond the
    // builder merely having sent it.
    EXPECT_EQ(Rgb("{Mat}/Diffuse/Constant Texture/Color"), (std::vector<float>{0.2f, 0.4f, 0.6f}));
    EXPECT_FALSE(Bool("{M}/Shadow Caster"));
}

// Each read-back goes through a layer or weight path, so a wrong layer index in a recipe makes the
// read fail or return another value.
TEST_F(BuilderTest, TheEngineTakesTheLayersOfTheLayeredTypes) {
    // Values read back prove the engine accepted the paths the recipes address.
    auto plastic = Material(TypePlastic);
    // A shine of 77 lands on layer #1, the coat, rather than on the base layer #0.
    plastic->floats[ParamShine] = 77.f;
    plastic->Apply(model_);
    EXPECT_EQ(Real("{Mat}/#1/Shininess"), 77.f);
    EXPECT_EQ(Rgb("{Mat}/Weight #1/Color"), (std::vector<float>{1.f, 1.f, 1.f}));

    auto subsurface = Material(TypeSubsurfaceScattering);
    subsurface->Channel(ChannelDiffuse).Color(0.5f, 0.f, 0.f);
    // With this opacity the diffuse weight still reads 0.95, and the red diffuse gives a fog
    // falloff of 0, 1, 1.
    subsurface->floats[ParamSssOpacity] = 2.f;
    subsurface->Apply(model_);
    EXPECT_EQ(Rgb("{M}/Simple Fog Interior/Falloff"), (std::vector<float>{0.f, 1.f, 1.f}));
    EXPECT_FLOAT_EQ(Real("{Mat}/#0/Diffuse/Weighted Texture/Weight #0"), 0.95f);

    auto glass = Material(TypeDielectricGlass);
    glass->floats[ParamIor] = 1.33f;
    // Glass keeps its index under "Index of Refraction/Index", not directly under "Index of
    // Refraction" as the Whitted types do.
    glass->Apply(model_);
    EXPECT_FLOAT_EQ(Real("{Mat}/Index of Refraction/Index"), 1.33f);

    auto emitter = Material(TypeEmitter);
    emitter->floats[ParamEmitterPower] = 120.f;
    emitter->Apply(model_);
    // The emitter's power reads back exactly, and its unit is always written as the "Watts/m2"
    // text.
    EXPECT_EQ(Real("{E}/Power"), 120.f);
    EXPECT_EQ(Text("{E}/Unit"), "Watts/m2");

    // The next material starts without the emitter's emission.
    Material(TypeMatte)->Apply(model_);
    // The read is expected to fail. The matte write starts with "{E}/Reset" and never sets a
    // light, so the power path no longer resolves.
    float power = 0.f;
    EXPECT_FALSE(orvelle::thea::Engine().GetRealParameter(Path("{E}/Power").c_str(), &power));
}

// Under a wireframe, the plastic's own layered material becomes layer #1, and every plastic path
// gains a "#1/" prefix: the base is "{Mat}/#1/#0" and the coat "{Mat}/#1/#1". "Visible" comes only
// after the whole wireframe block, and the nested layers follow it.
TEST_F(BuilderTest, AWireframeWrapsPlasticInLayerOneWithItsCoatsBelow) {
    auto material = Material(TypePlastic);
    material->flags[ParamUseWireframe] = true;
    // The thickness is passed through as "0.02", and ParamSmooth supplies the hard edge threshold
    // "35".
    material->floats[ParamWireframeThickness] = 0.02f;
    material->floats[ParamSmooth] = 35.f;
    const Lines written = Written(*material);
    const Lines head = Join({Send("{E}/Reset"), Send("{Mat}/Reset")}, Wireframe("Layered Material", "0.02", "35"));
    EXPECT_EQ(Prefix(written, head.size() + 2),
              Join(head, {SetBool("{M}/Visible", true), Send("{Mat}/#1/Add Whitted Material")}));
    EXPECT_TRUE(Contains(written, Send("{Mat}/#1/#0/Diffuse/Set Constant Texture")));
    EXPECT_TRUE(Contains(written, SetReal("{Mat}/#1/#1/Shininess", "128")));
    EXPECT_TRUE(Contains(written, Send("{Mat}/#1/Fill Weights")));
    EXPECT_EQ(Real("{Mat}/Weight #1/Thickness"), 0.02f);
    EXPECT_EQ(Rgb("{Mat}/Weight #0/Wire Color"), (std::vector<float>{1.f, 1.f, 1.f}));
    EXPECT_EQ(Real("{Mat}/#1/#1/Shininess"), 128.f);
}

// Lists the layer one that each type's root becomes inside the wireframe. With thickness and
// smooth untouched, the written values are "0.001" and "0".
TEST_F(BuilderTest, AWireframeAddsTheLayerOneOfEachType) {
    const std::pair<int, const char*> cases[] = {
        {TypeMatte, "Whitted Material"},
        {TypeFakeEmitter, "Whitted Material"},
        {TypeFastMetal, "Whitted Material"},
        {TypeFrostedGlass, "Layered Material"},
        {TypeDielectricGlass, "Snell Material"},
        {TypeThinGlass, "Thin Glass Material"},
        {TypeEmitter, nullptr},
    };
    for (const auto& [type, layerOne] : cases) {
        // The trace prints the numeric type, so a failure names the case.
        SCOPED_TRACE(type);
        auto material = Material(type);
        material->flags[ParamUseWireframe] = true;
        const Lines written = Written(*material);
        const Lines head = Join({Send("{E}/Reset"), Send("{Mat}/Reset")}, Wireframe(layerOne, "0.001", "0"));
        // Checks only the wireframe block and the "Visible" line that follows it. What comes after
        // depends on each type's recipe.
        EXPECT_EQ(Prefix(written, head.size() + 1), Join(head, {SetBool("{M}/Visible", true)}));
    }
    // The Emitter writes into a layer 1 that was never added.
    auto emitter = Material(TypeEmitter);
    emitter->flags[ParamUseWireframe] = true;
    // The Emitter recipe begins with its own "{Mat}/Reset". Under a wireframe that reset is
    // redirected into layer #1, even though Wireframe(nullptr) added no such layer.
    EXPECT_TRUE(Contains(Written(*emitter), Send("{Mat}/#1/Reset")));
}

// The strength texts show the six-significant-digit printing, with 1 written as "1" and 2.5 as
// "2.5".
TEST_F(BuilderTest, ABumpBitmapGivesBumpMappingWithItsStrengthAndInversion) {
    struct Case {
        bool invert;
        float strength;
        const char* strengthText;
    } cases[] = {{false, 1.f, "1"}, {true, 2.5f, "2.5"}};
    for (const Case& c : cases) {
        // The fake emitter has an empty recipe, so the only lines between "Visible" and "Shadow
        // Caster" are the bump lines. No alpha resets appear.
        auto material = Material(TypeFakeEmitter);
        material->Channel(ChannelBump).Texture(L"/t/bump.jpg");
        material->flags[ParamInvertBump] = c.invert;
        material->floats[ParamBump] = c.strength;
        // The null modifier and the bump mapping are reset first, then the null modifier is set to
        // bump mapping. Only after that are the bitmap, its filename, the inversion and the
        // strength written.
        EXPECT_EQ(Written(*material),
                  (Lines{Send("{E}/Reset"), Send("{Mat}/Reset"), Send("{Mat}/Set Whitted Material"),
                         SetBool("{M}/Visible", true), Send("{M}/Bump Mapping/Reset"),
                         Send("{M}/Null Intersection Modifier/Reset"),
                         Send("{M}/Null Intersection Modifier/Set Bump Mapping"),
                         Send("{M}/Bump Mapping/Texture/Set Bitmap Texture"),
                         SetText("{M}/Bump Mapping/Texture/Bitmap Texture/Filename", "/t/bump.jpg"),
                         SetBool("{M}/Bump Mapping/Texture/Bitmap Texture/Inverted", c.invert),
                         SetReal("{M}/Bump Mapping/Strength", c.strengthText), SetBool("{M}/Shadow Caster", true)}));
        EXPECT_EQ(Real("{M}/Bump Mapping/Strength"), c.strength);
    }
    // Written again over a bump-mapped model, a plain bump channel takes the mapping away.
    auto plain = Material(TypeFakeEmitter);
    plain->Apply(model_);
    float strength = 0.f;
    // The path no longer resolves: the common resets run, and no "Set Bump Mapping" follows them.
    EXPECT_FALSE(orvelle::thea::Engine().GetRealParameter(Path("{M}/Bump Mapping/Strength").c_str(), &strength));
}

// The cases require a case-sensitive suffix match. "png", "TGA", "tif", "tiff" and "PNG" are
// accepted, while "Png", "TIFF" and "jpg" are not. "xpng" is mapped although it has no dot, but a
// name that is only "png" is not.
TEST_F(BuilderTest, OnlyFilesThatCanCarryAlphaGiveAlphaMapping) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"/t/a.png", true},  {L"/t/a.TGA", true},   {L"/t/a.tif", true},  {L"/t/a.tiff", true}, {L"/t/a.PNG", true},
        {L"/t/a.Png", false}, {L"/t/a.TIFF", false}, {L"/t/a.jpg", false}, {L"png", false},      {L"xpng", true},
    };
    for (const auto& [file, mapped] : cases) {
        // The path is narrowed so the trace can print the wide string.
        SCOPED_TRACE(ToNarrow(file));
        auto material = Material(TypeMatte);
        material->Channel(ChannelDiffuse).Texture(file);
        // Only the "Set Alpha Mapping" line decides the result. The alpha resets are written in
        // both outcomes.
        EXPECT_EQ(Contains(Written(*material), Send("{M}/Null Acceptance Modifier/Set Alpha Mapping")), mapped);
    }
}

// Setting the value to 1 divides each channel by the largest one: (0.2, 0.1, 0) has value 0.2 and
// becomes (1, 0.5, 0), and (0.1, 0, 0.4) becomes (0.25, 0, 1).
TEST_F(BuilderTest, ColoursAreRaisedToFullValueKeepingHueAndSaturation) {
    struct Case {
        float in[3];
        float out[3];
    } cases[] = {
        {{0.2f, 0.1f, 0.f}, {1.f, 0.5f, 0.f}},  {{0.5f, 0.5f, 0.5f}, {1.f, 1.f, 1.f}},
        {{0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},     {{0.f, 0.2f, 0.1f}, {0.f, 1.f, 0.5f}}, // black has no hue: white
        {{0.1f, 0.f, 0.4f}, {0.25f, 0.f, 1.f}}, {{0.3f, 0.f, 0.15f}, {1.f, 0.f, 0.5f}},
    };
    for (const Case& c : cases) {
        float h, s, v, r, g, b;
        theaMaterial::RgbToHsv(c.in[0], c.in[1], c.in[2], h, s, v);
        // Hue is in sextants, so it lies in [0, 6) instead of degrees.
        EXPECT_GE(h, 0.f);
        EXPECT_LT(h, 6.f);
        // Keeping hue and saturation and forcing the value to 1 is the brightening that the glass
        // recipes show.
        theaMaterial::HsvToRgb(h, s, 1.f, r, g, b);
        EXPECT_NEAR(r, c.out[0], 1e-6f);
        EXPECT_NEAR(g, c.out[1], 1e-6f);
        EXPECT_NEAR(b, c.out[2], 1e-6f);
        // Back at the original value the colour is unchanged.
        theaMaterial::HsvToRgb(h, s, v, r, g, b);
        EXPECT_NEAR(r, c.in[0], 1e-6f);
        EXPECT_NEAR(g, c.in[1], 1e-6f);
        EXPECT_NEAR(b, c.in[2], 1e-6f);
    }
    float r, g, b;
    // A hue of 6 is outside the range RgbToHsv returns, but HsvToRgb still maps it to pure red.
    theaMaterial::HsvToRgb(6.f, 1.f, 1.f, r, g, b); // a full turn is red again
    EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{1.f, 0.f, 0.f}));
}

TEST_F(BuilderTest, ALibraryMaterialThatCannotBeFoundIsWrittenAsABlank) {
    // Covers a negative library index, a negative entry index, and valid indices with no library
    // attached to the test's material.
    const std::pair<int, int> indices[] = {{-1, 5}, {2, -1}, {0, 0}}; // the last has no library object
    for (const auto& [library, entry] : indices) {
        auto material = Material(TypeLibrary);
        // The comma operator sets both indices in one statement.
        material->libraryIndex = library, material->materialIndex = entry;
        material->blankType = TypeMatte;
        const Lines written = Written(*material);
        // `blanksMade` counts each blank form built, so exactly one per failed look-up is
        // expected.
        EXPECT_EQ(material->blanksMade, 1);
        // The emittance is reset twice: once by the library write itself and once more by the
        // blank, which then runs the full Matte sequence from its own reset.
        EXPECT_EQ(Prefix(written, 4), (Lines{Send("{E}/Reset"), Send("{E}/Reset"), Send("{Mat}/Reset"),
                                             Send("{Mat}/Set Whitted Material")}));
        EXPECT_TRUE(Contains(written, SetBool("{M}/Shadow Caster", true)));
    }
    // Without a blank form only the emittance is reset.
    auto bare = Material(TypeLibrary);
    // Only one line is written: no material reset, no "Visible" and no "Shadow Caster".
    EXPECT_EQ(Written(*bare), (Lines{Send("{E}/Reset")}));
    // A blank that is a library material again is not followed.
    auto looping = Material(TypeLibrary);
    looping->blankType = TypeLibrary;
    // The recursion stops after one level, so the result is the same single reset as the bare
    // case.
    EXPECT_EQ(Written(*looping), (Lines{Send("{E}/Reset")}));
}

// A new material starts as modified, each Apply clears the flag, and any parameter set raises it
// again.
TEST_F(BuilderTest, TheModifiedFlagIsClearedByApplyAndSetAgainByEdits) {
    auto material = Material(TypeMatte);
    EXPECT_TRUE(material->IsModified());
    material->Apply(model_);
    EXPECT_FALSE(material->IsModified());
    material->SetFloatParameter(ParamIor, 1.5f);
    EXPECT_TRUE(material->IsModified());
    // Applied again, the model is rewritten from its reset on.
    const Lines written = Written(*material);
    EXPECT_FALSE(material->IsModified());
    // A second Apply does not write just the changed parameter; it replays the whole sequence from
    // the resets.
    EXPECT_EQ(Prefix(written, 2), (Lines{Send("{E}/Reset"), Send("{Mat}/Reset")}));
    // The new index appears printed as "1.5".
    EXPECT_TRUE(Contains(written, SetReal("{Mat}/Index of Refraction", "1.5")));
}

// Copies nothing; the collection then points the engine at the copies' names.
class Copier : public orvelle::testkit::NullUIHelper {
public:
    // Reports every copy as done and touches no file, so CopyTextures goes on to rewrite the
    // engine's filenames.
    bool CopyFile(const wchar_t*, const wchar_t*) override { return true; }
};

// Two files with the same base name get distinct output names: the second gets "1" before its
// extension. Applying the material twice adds no entries, and the sources keep their registration
// order, diffuse before bump.
TEST_F(BuilderTest, EveryBitmapIsRegisteredSoAnExportCanRelocateIt) {
    auto material = Material(TypeMatte);
    material->Channel(ChannelDiffuse).Texture(L"/a/leaf.png");
    material->Channel(ChannelBump).Texture(L"/b/leaf.png"); // same name, another file
    material->Apply(model_);
    material->Apply(model_); // the same files keep their indices
    auto* collection = orvelle::ResourceCollection::Instance();
    EXPECT_EQ(collection->Sources(), (std::vector<std::wstring>{L"/a/leaf.png", L"/b/leaf.png"}));
    EXPECT_EQ(collection->OutputNames(), (std::vector<std::wstring>{L"leaf.png", L"leaf1.png"}));

    // The log restarts here, so Calls holds only the writes made by the relocation.
    orvelle::testkit::StartLog();
    Copier copier;
    collection->CopyTextures(L"/tmp/scene.xml", &copier);
    const Lines relocated = Calls();
    // The diffuse PNG is also the alpha mapping's texture. Both of its paths are rewritten to the
    // same output name, and the "Alpha Channel" flag is written again with it.
    EXPECT_TRUE(Contains(relocated, SetText("{Mat}/Diffuse/Bitmap Texture/Filename", "leaf.png")));
    EXPECT_TRUE(Contains(relocated, SetText("{M}/Alpha Mapping/Texture/Bitmap Texture/Filename", "leaf.png")));
    EXPECT_TRUE(Contains(relocated, SetBool("{M}/Alpha Mapping/Texture/Bitmap Texture/Alpha Channel", true)));
    // The bump bitmap takes the suffixed name, which keeps it apart from the diffuse file in the
    // export.
    EXPECT_TRUE(Contains(relocated, SetText("{M}/Bump Mapping/Texture/Bitmap Texture/Filename", "leaf1.png")));
}

} // namespace
} // namespace builder_test
