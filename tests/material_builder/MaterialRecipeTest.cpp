// The recipe of each material type: the exact engine calls between the builder's
// common start (emittance and material reset, root material, "Visible") and its
// common end (bump resets, "Shadow Caster").
#include "BuilderTestSupport.h"
#include "CallText.h"

#include <functional>

namespace builder_test {
namespace {

using namespace orvelle::iface;
using Lines = std::vector<std::string>;

// Gives the root material each type sets right after the material reset. The Emitter gets none,
// since its recipe resets "{Mat}" itself and sets a light. Every type not listed, such as Matte,
// FastPlastic, FastMetal and FakeEmitter, falls to Whitted.
const char* Root(int type) {
    switch (type) {
    case TypeEmitter:
        return nullptr;
    case TypeDielectricGlass:
        return "Set Snell Material";
    case TypeThinGlass:
        return "Set Thin Glass Material";
    case TypePlastic:
    case TypeFrostedGlass:
    case TypeMatteMetal:
    case TypeAshikhminMetal:
    case TypeSubsurfaceScattering:
        return "Set Layered Material";
    default:
        return "Set Whitted Material";
    }
}

// Head(TypePlastic) gives the emittance reset, the material reset, "Set Layered Material" and
// "Visible" true. Head(TypeEmitter) gives the same lines without the Set line.
Lines Head(int type) {
    Lines head = {Send("{E}/Reset"), Send("{Mat}/Reset")};
    if (const char* root = Root(type)) head.push_back(Send(std::string("{Mat}/") + root));
    head.push_back(SetBool("{M}/Visible", true));
    return head;
}

// What a model may hold from an earlier write is reset under its own name first, then the null part.
const Lines kTail = {Send("{M}/Bump Mapping/Reset"), Send("{M}/Null Intersection Modifier/Reset"),
                     SetBool("{M}/Shadow Caster", true)};
// Every case recipe except the fake emitter's empty one ends with these two resets, either
// directly or through AlphaMap, which starts with them.
const Lines kAlphaResets = {Send("{M}/Alpha Mapping/Reset"), Send("{M}/Null Acceptance Modifier/Reset")};

// The recipes append this only for textures whose names can carry alpha. The threshold arrives
// already as the log prints it, and each case supplies its own value.
Lines AlphaMap(const std::string& file, const std::string& threshold) {
    return Join(kAlphaResets, {Send("{M}/Null Acceptance Modifier/Set Alpha Mapping"),
                               Send("{M}/Alpha Mapping/Texture/Set Bitmap Texture"),
                               SetText("{M}/Alpha Mapping/Texture/Bitmap Texture/Filename", file),
                               SetBool("{M}/Alpha Mapping/Texture/Bitmap Texture/Alpha Channel", true),
                               SetReal("{M}/Alpha Mapping/Threshold", threshold)});
}

// "Set" puts the texture straight into the slot, while "Add" appends it inside a weighted or
// combined texture. The colour always goes under "<slot>/Constant Texture/Color".
Lines Constant(const std::string& slot, const std::string& prefix, const std::string& rgb) {
    return {Send(slot + "/" + prefix + " Constant Texture"), SetRgb(slot + "/Constant Texture/Color", rgb)};
}
// Builds the same pair for a bitmap: the slot's Set or Add line, then its filename under
// "<slot>/Bitmap Texture/Filename".
Lines Bitmap(const std::string& slot, const std::string& prefix, const std::string& file) {
    return {Send(slot + "/" + prefix + " Bitmap Texture"), SetText(slot + "/Bitmap Texture/Filename", file)};
}
// A weighted texture N of layer P holding one entry.
Lines Weighted(const std::string& layer, const std::string& name, const Lines& entry, const std::string& weight) {
    // Writes the Set line first, then the entry (which the caller must address under
    // "<layer>/<name>/Weighted Texture"), and the weight last. Only one entry is held, so only
    // "Weight #0" is written.
    return Join(Join({Send(layer + "/" + name + "/Set Weighted Texture")}, entry),
                {SetReal(layer + "/" + name + "/Weighted Texture/Weight #0", weight)});
}
// Both weights become Fresnel ramps with the same index and the same 0.05 and 0.95 colours, and
// only weight #0 has its attenuation inverted. Each shared parameter is written for #0 and then
// #1, and the inversion line is written once, before them.
Lines FresnelWeights(const std::string& ior) {
    return {Send("{Mat}/Fill Weights"),
            Send("{Mat}/Weight #0/Set Fresnel Ramp Texture"),
            Send("{Mat}/Weight #1/Set Fresnel Ramp Texture"),
            SetBool("{Mat}/Weight #0/Inverted Attenuation", true),
            SetReal("{Mat}/Weight #0/Index of Refraction", ior),
            SetReal("{Mat}/Weight #1/Index of Refraction", ior),
            SetRgb("{Mat}/Weight #0/Low Color", "0.05, 0.05, 0.05"),
            SetRgb("{Mat}/Weight #1/Low Color", "0.05, 0.05, 0.05"),
            SetRgb("{Mat}/Weight #0/High Color", "0.95, 0.95, 0.95"),
            SetRgb("{Mat}/Weight #1/High Color", "0.95, 0.95, 0.95")};
}
// Weight #0 keeps the inverted Fresnel ramp, and weight #1 becomes a constant white. Only #0 gets
// the index and the ramp colours.
Lines FresnelWhiteWeights(const std::string& ior) {
    return {Send("{Mat}/Fill Weights"),
            Send("{Mat}/Weight #0/Set Fresnel Ramp Texture"),
            Send("{Mat}/Weight #1/Set Constant Texture"),
            SetBool("{Mat}/Weight #0/Inverted Attenuation", true),
            SetReal("{Mat}/Weight #0/Index of Refraction", ior),
            SetRgb("{Mat}/Weight #0/Low Color", "0.05, 0.05, 0.05"),
            SetRgb("{Mat}/Weight #0/High Color", "0.95, 0.95, 0.95"),
            SetRgb("{Mat}/Weight #1/Color", "1, 1, 1")};
}

// A matte of index above 1: its diffuse combines a Fresnel ramp with the channel's own entry.
Lines FresnelMatte(const std::string& ior, const std::string& shine, const Lines& diffuseEntry) {
    // The diffuse becomes a combined texture that first adds an inverted Fresnel ramp of the
    // material's index, then the channel's own constant or bitmap. After it come the index, the
    // shininess and Fresnel specular attenuation with sampling off, and a fixed grey specular.
    const std::string combined = "{Mat}/Diffuse/Combined Texture/";
    return Join(
        Join(Join(Join({Send("{Mat}/Diffuse/Set Combined Texture"), Send(combined + "Add Fresnel Ramp Texture"),
                        SetBool(combined + "Fresnel Ramp Texture/Inverted Attenuation", true),
                        SetReal(combined + "Fresnel Ramp Texture/Index of Refraction", ior),
                        SetRgb(combined + "Fresnel Ramp Texture/Low Color", "0.05, 0.05, 0.05"),
                        SetRgb(combined + "Fresnel Ramp Texture/High Color", "0.95, 0.95, 0.95")},
                       diffuseEntry),
                  {SetReal("{Mat}/Index of Refraction", ior), SetReal("{Mat}/Shininess", shine),
                   SetBool("{Mat}/Specular Sampling", false), SetText("{Mat}/Specular Attenuation", "Fresnel")}),
             Constant("{Mat}/Specular", "Set", "0.5, 0.5, 0.5")),
        kAlphaResets);
}
// The glossy coat laid as layer #1 over a base, under Fresnel-white weights.
Lines Coat(const std::string& ior) {
    // Writes layer #1's specular as a fixed 0.5 grey. Its shininess is the "128" that every case
    // using Coat leaves at the default, since the builder test shows layer #1 takes ParamShine (77
    // there). The coat ends with Fresnel-white weights at the same index.
    return Join(
        Join(Constant("{Mat}/#1/Specular", "Set", "0.5, 0.5, 0.5"),
             {SetReal("{Mat}/#1/Shininess", "128"), SetBool("{Mat}/#1/Specular Sampling", true),
              SetText("{Mat}/#1/Specular Attenuation", "Fresnel"), SetReal("{Mat}/#1/Index of Refraction", ior)}),
        FresnelWhiteWeights(ior));
}
// The diffuse colour becomes the ramp's low colour and the specular colour its high one. The index
// is 1 both in the ramp and in the material, whatever ParamIor holds, and the attenuation is
// "None".
Lines FastMetal(const std::string& low, const std::string& high) {
    return {Send("{Mat}/Specular/Set Fresnel Ramp Texture"),
            SetRgb("{Mat}/Specular/Fresnel Ramp Texture/Low Color", low),
            SetRgb("{Mat}/Specular/Fresnel Ramp Texture/High Color", high),
            SetReal("{Mat}/Specular/Fresnel Ramp Texture/Index of Refraction", "1"),
            SetReal("{Mat}/Index of Refraction", "1"),
            SetReal("{Mat}/Shininess", "128"),
            SetBool("{Mat}/Specular Sampling", true),
            SetText("{Mat}/Specular Attenuation", "None")};
}

// `setup` edits a default material, and `recipe` holds only the lines between Head and kTail.
// `name` becomes the test's name.
struct RecipeCase {
    std::string name;
    int type;
    std::function<void(MemoryMaterial&)> setup;
    Lines recipe;
};

// Every channel starts untextured, opaque and grey (0.5); parameters at their defaults
// (ior 1, shine 128, emitter power 60, sss_opacity 1).
const std::vector<RecipeCase>& Cases() {
    // The static is built once, on the first call. ValuesIn then takes its cases when the suite is
    // instantiated.
    static const std::vector<RecipeCase> cases = {
        {"matte without index has no specular part", TypeMatte,
         [](MemoryMaterial& m) { m.Channel(ChannelDiffuse).Color(0.2f, 0.4f, 0.6f); },
         Join(Join(Constant("{Mat}/Diffuse", "Set", "0.2, 0.4, 0.6"), {SetReal("{Mat}/Index of Refraction", "1")}),
              kAlphaResets)},
        {"matte with index 1.5 gets a Fresnel diffuse and a specular part", TypeMatte,
         [](MemoryMaterial& m) { m.floats[ParamIor] = 1.5f; },
         FresnelMatte("1.5", "128", Constant("{Mat}/Diffuse/Combined Texture", "Add", "0.5, 0.5, 0.5"))},
        {"matte with a textured diffuse of index 1.5 combines the ramp with the bitmap", TypeMatte,
         [](MemoryMaterial& m) {
             // An index above 1 selects the Fresnel matte, and the shine of 40 is written as the
             // "40" shininess.
             m.floats[ParamIor] = 1.5f;
             m.floats[ParamShine] = 40.f;
             m.Channel(ChannelDiffuse).Texture(L"/t/wood.jpg");
         },
         FresnelMatte("1.5", "40", Bitmap("{Mat}/Diffuse/Combined Texture", "Add", "/t/wood.jpg"))},
        {"matte with diffuse alpha 0.25 weighs diffuse against a white refraction", TypeMatte,
         [](MemoryMaterial& m) {
             // A diffuse alpha of 0.25 weights the leaf bitmap by 0.25 and a white refraction by
             // the remaining 0.75. The PNG adds an alpha mapping with threshold "0.125".
             m.Channel(ChannelDiffuse).alpha = 0.25f;
             m.Channel(ChannelDiffuse).Texture(L"/t/leaf.png");
         },
         Join(Join(Join(Weighted("{Mat}", "Diffuse", Bitmap("{Mat}/Diffuse/Weighted Texture", "Add", "/t/leaf.png"),
                                 "0.25"),
                        Weighted("{Mat}", "Refraction",
                                 Constant("{Mat}/Refraction/Weighted Texture", "Add", "1, 1, 1"), "0.75")),
                   {SetReal("{Mat}/Index of Refraction", "1")}),
              AlphaMap("/t/leaf.png", "0.125"))},
        {"fast plastic always has its specular part", TypeFastPlastic,
         [](MemoryMaterial& m) { m.Channel(ChannelSpecular).Color(1.f, 1.f, 1.f); },
         Join(Join(Join(Constant("{Mat}/Diffuse", "Set", "0.5, 0.5, 0.5"),
                        {SetReal("{Mat}/Index of Refraction", "1"), SetReal("{Mat}/Shininess", "128"),
                         SetBool("{Mat}/Specular Sampling", true),
                         SetText("{Mat}/Specular Attenuation", "Fresnel")}),
                   Constant("{Mat}/Specular", "Set", "1, 1, 1")),
              kAlphaResets)},
        {"plastic: base and coat under Fresnel-white weights", TypePlastic,
         [](MemoryMaterial& m) { m.floats[ParamIor] = 1.4f; },
         Join(Join(Join(Join({Send("{Mat}/Add Whitted Material")}, Constant("{Mat}/#0/Diffuse", "Set", "0.5, 0.5, 0.5")),
                        {SetReal("{Mat}/#0/Index of Refraction", "1.4"), Send("{Mat}/Add Whitted Material")}),
                   Coat("1.4")),
              kAlphaResets)},
        {"dielectric glass of refraction alpha 0 passes everything", TypeDielectricGlass,
         [](MemoryMaterial& m) {
             // A refraction alpha of 0 gives a refraction weight of "1", and the next case's
             // untouched alpha gives "0". The TGA brings an alpha mapping with threshold "0".
             m.floats[ParamIor] = 1.5f;
             m.Channel(ChannelRefraction).alpha = 0.f;
             m.Channel(ChannelRefraction).Texture(L"/t/frost.tga");
         },
         Join(Join(Join(Weighted("{Mat}", "Refraction",
                                 Bitmap("{Mat}/Refraction/Weighted Texture", "Add", "/t/frost.tga"), "1"),
                        Constant("{Mat}/Reflection", "Set", "0.5, 0.5, 0.5")),
                   {SetReal("{Mat}/Index of Refraction/Index", "1.5")}),
              AlphaMap("/t/frost.tga", "0"))},
        {"dielectric glass of refraction alpha 1 passes nothing, colour brightened", TypeDielectricGlass,
         [](MemoryMaterial& m) { m.Channel(ChannelRefraction).Color(0.2f, 0.1f, 0.f); },
         Join(Join(Join(Weighted("{Mat}", "Refraction",
                                 Constant("{Mat}/Refraction/Weighted Texture", "Add", "1, 0.5, 0"), "0"),
                        Constant("{Mat}/Reflection", "Set", "0.5, 0.5, 0.5")),
                   {SetReal("{Mat}/Index of Refraction/Index", "1")}),
              kAlphaResets)},
        {"frosted glass: transmitted layer weighted by the glass weight", TypeFrostedGlass,
         [](MemoryMaterial& m) { m.Channel(ChannelTransmittance).alpha = 0.5f; },
         Join(Join(Join(Join({Send("{Mat}/Add Whitted Material")},
                             Weighted("{Mat}/#0", "Transmitted",
                                      Constant("{Mat}/#0/Transmitted/Weighted Texture", "Add", "1, 1, 1"),
                                      "0.849485")),
                        {SetReal("{Mat}/#0/Index of Refraction", "1"), SetReal("{Mat}/#0/Transmitted Shininess", "128"),
                         SetBool("{Mat}/#0/Transmitted Sampling", true),
                         SetText("{Mat}/#0/Transmitted Attenuation", "None"), Send("{Mat}/Add Whitted Material")}),
                   Join(Constant("{Mat}/#1/Reflection", "Set", "0.5, 0.5, 0.5"), FresnelWeights("1"))),
              kAlphaResets)},
        {"thin glass darkens its reflectance by the alpha", TypeThinGlass,
         [](MemoryMaterial& m) {
             // The colour is brightened to (1, 0.5, 0) and then scaled by the alpha 0.5, which
             // gives (0.5, 0.25, 0).
             m.Channel(ChannelReflection).Color(0.2f, 0.1f, 0.f);
             m.Channel(ChannelReflection).alpha = 0.5f;
         },
         Join(Join(Constant("{Mat}/Reflectance", "Set", "0.5, 0.25, 0"), {SetReal("{Mat}/Index of Refraction", "1")}),
              kAlphaResets)},
        {"thin glass with a textured reflection is opaque", TypeThinGlass,
         [](MemoryMaterial& m) {
             // A textured reflection is written as a bitmap, with no colour to scale. The TIFF
             // adds an alpha mapping with threshold "0.5".
             m.Channel(ChannelReflection).alpha = 0.5f;
             m.Channel(ChannelReflection).Texture(L"/t/r.tif");
         },
         Join(Join(Bitmap("{Mat}/Reflectance", "Set", "/t/r.tif"), {SetReal("{Mat}/Index of Refraction", "1")}),
              AlphaMap("/t/r.tif", "0.5"))},
        {"matte metal: diffuse and specular layers, refraction where see-through", TypeMatteMetal,
         [](MemoryMaterial& m) {
             // Layer #0 keeps the default grey specular and layer #1 takes the channel's colour
             // (1, 0.8, 0). Both layers write the same refraction weight, "0.5".
             m.Channel(ChannelDiffuse).alpha = 0.5f;
             m.Channel(ChannelSpecular).Color(1.f, 0.8f, 0.f);
         },
         [] {
             // Builds one metal layer: its specular constant, a refraction weighted texture of the
             // same colour, then shininess, sampling, "None" attenuation and index, all under the
             // layer prefix `l`.
             auto layer = [](const std::string& l, const std::string& rgb) {
                 return Join(Join(Constant(l + "/Specular", "Set", rgb),
                                  Weighted(l, "Refraction", Constant(l + "/Refraction/Weighted Texture", "Add", rgb),
                                           "0.5")),
                             {SetReal(l + "/Shininess", "128"), SetBool(l + "/Specular Sampling", true),
                              SetText(l + "/Specular Attenuation", "None"), SetReal(l + "/Index of Refraction", "1")});
             };
             // Each layer is added right before its own lines, so layer #0 is complete before
             // "Add" creates #1. The Fresnel weights are written only after both layers exist.
             return Join(Join(Join(Join({Send("{Mat}/Add Whitted Material")}, layer("{Mat}/#0", "0.5, 0.5, 0.5")),
                                   Join({Send("{Mat}/Add Whitted Material")}, layer("{Mat}/#1", "1, 0.8, 0"))),
                              FresnelWeights("1")),
                         kAlphaResets);
         }()},
        {"ashikhmin metal: two Ashikhmin layers", TypeAshikhminMetal,
         [](MemoryMaterial& m) { m.floats[ParamShine] = 300.f; },
         [] {
             // The single shine value fills both Ashikhmin axes. Ashikhmin layers use an
             // "Attenuation" key, not "Specular Attenuation".
             auto layer = [](const std::string& l) {
                 return Join(Constant(l + "/Specular", "Set", "0.5, 0.5, 0.5"),
                             {SetReal(l + "/Shininess X", "300"), SetReal(l + "/Shininess Y", "300"),
                              SetBool(l + "/Specular Sampling", true), SetText(l + "/Attenuation", "None"),
                              SetReal(l + "/Index of Refraction", "1")});
             };
             // Same shape as the matte metal, except the layers are added as Ashikhmin materials
             // and no refraction is written.
             return Join(Join(Join(Join({Send("{Mat}/Add Ashikhmin Material")}, layer("{Mat}/#0")),
                                   Join({Send("{Mat}/Add Ashikhmin Material")}, layer("{Mat}/#1"))),
                              FresnelWeights("1")),
                         kAlphaResets);
         }()},
        {"fast metal uses colours even with a textured diffuse", TypeFastMetal,
         [](MemoryMaterial& m) {
             // The bitmap is ignored for the colours: the diffuse colour stays the ramp's low
             // colour without brightening. The PNG still gives an alpha mapping with threshold
             // "0.5".
             m.Channel(ChannelDiffuse).Color(0.1f, 0.2f, 0.3f);
             m.Channel(ChannelDiffuse).Texture(L"/t/rust.png");
             m.Channel(ChannelSpecular).Color(0.9f, 0.8f, 0.7f);
         },
         Join(FastMetal("0.1, 0.2, 0.3", "0.9, 0.8, 0.7"), AlphaMap("/t/rust.png", "0.5"))},
        {"fast metal without a specular colour keeps the diffuse one as high", TypeFastMetal,
         [](MemoryMaterial& m) {
             // With no specular colour, the diffuse colour serves as both low and high. With no
             // texture, only the alpha resets follow.
             m.Channel(ChannelDiffuse).Color(0.1f, 0.2f, 0.3f);
             m.Channel(ChannelSpecular).hasColor = false;
         },
         Join(FastMetal("0.1, 0.2, 0.3", "0.1, 0.2, 0.3"), kAlphaResets)},
        {"subsurface scattering: opaque diffuse bounded to 0.95, complementary fog", TypeSubsurfaceScattering,
         [](MemoryMaterial& m) {
             // The diffuse and transmitted weights, 0.95 and 0.05, sum to 1 although the opacity
             // is 2. The fog's falloff (0, 1, 1) is one minus the brightened diffuse (1, 0, 0).
             m.Channel(ChannelDiffuse).Color(0.5f, 0.f, 0.f);
             m.floats[ParamSssOpacity] = 2.f;
         },
         Join(Join(Join(Join(Join({Send("{Mat}/Add Whitted Material")},
                                  Weighted("{Mat}/#0", "Diffuse",
                                           Constant("{Mat}/#0/Diffuse/Weighted Texture", "Add", "0.5, 0, 0"), "0.95")),
                             Weighted("{Mat}/#0", "Transmitted",
                                      Constant("{Mat}/#0/Transmitted/Weighted Texture", "Add", "1, 1, 1"), "0.05")),
                        {SetReal("{Mat}/#0/Index of Refraction", "1"), SetReal("{Mat}/#0/Transmitted Shininess", "128"),
                         SetBool("{Mat}/#0/Transmitted Sampling", true),
                         SetText("{Mat}/#0/Transmitted Attenuation", "None"), Send("{Mat}/Add Whitted Material")}),
                   Coat("1")),
              Join({Send("{M}/Simple Fog Interior/Reset"), Send("{M}/Null Interior/Reset"),
                    Send("{M}/Null Interior/Set Simple Fog Interior"),
                    SetRgb("{M}/Simple Fog Interior/Absorption", "1, 1, 1"),
                    SetRgb("{M}/Simple Fog Interior/Falloff", "0, 1, 1"),
                    SetRgb("{M}/Simple Fog Interior/Emittance Color", "0, 0, 0"),
                    SetReal("{M}/Simple Fog Interior/Emittance Intensity", "1"),
                    SetRgb("{M}/Simple Fog Interior/Scatter Color", "1, 1, 1"),
                    SetReal("{M}/Simple Fog Interior/Scatter Intensity", "1")},
                   kAlphaResets))},
        {"emitter with an IES file becomes an IES light", TypeEmitter,
         [](MemoryMaterial& m) {
             // With a file present, the emitter becomes an IES light. No power, efficiency,
             // emitter flag or unit lines are written, and the recipe ends with "Visible" true.
             m.flags[ParamUseIes] = true;
             m.texts[ParamIesFile] = L"/t/lamp.ies";
             m.Channel(ChannelRadiance).Color(1.f, 0.5f, 0.25f);
         },
         Join(Join({Send("{Mat}/Reset"), Send("{E}/Set IES Light")}, Constant("{E}/Radiance", "Set", "1, 0.5, 0.25")),
              Join(Join({SetText("{E}/Filename", "/t/lamp.ies")}, kAlphaResets), {SetBool("{M}/Visible", true)}))},
        {"emitter asked for IES without a file is a diffuse light", TypeEmitter,
         [](MemoryMaterial& m) { m.flags[ParamUseIes] = true; },
         Join(Join({Send("{Mat}/Reset"), Send("{E}/Set Diffuse Light")}, Constant("{E}/Radiance", "Set", "0.5, 0.5, 0.5")),
              Join(Join({SetReal("{E}/Power", "60"), SetReal("{E}/Efficiency", "0.021"), SetBool("{E}/Emitter", true),
                         SetText("{E}/Unit", "Watts/m2")},
                        kAlphaResets),
                   {SetBool("{M}/Visible", true)}))},
        {"fake, hidden emitter with a textured radiance", TypeEmitter,
         [](MemoryMaterial& m) {
             // The fake flag makes the "Emitter" parameter false, and the hidden flag makes the
             // final "Visible" false, which overrides the Head's true. The radiance alpha of 3
             // gives the threshold "1.5".
             m.flags[ParamFakeEmitter] = true;
             m.flags[ParamVisibleEmitter] = false;
             m.floats[ParamEmitterPower] = 250.f;
             m.Channel(ChannelRadiance).alpha = 3.f; // not clamped
             m.Channel(ChannelRadiance).Texture(L"/t/glow.png");
         },
         Join(Join({Send("{Mat}/Reset"), Send("{E}/Set Diffuse Light")}, Bitmap("{E}/Radiance", "Set", "/t/glow.png")),
              Join(Join({SetReal("{E}/Power", "250"), SetReal("{E}/Efficiency", "0.021"),
                         SetBool("{E}/Emitter", false), SetText("{E}/Unit", "Watts/m2")},
                        AlphaMap("/t/glow.png", "1.5")),
                   {SetBool("{M}/Visible", false)}))},
        {"fake emitter keeps the Whitted defaults", TypeFakeEmitter, [](MemoryMaterial&) {}, {}},
    };
    // Returns a reference to the static, so every caller shares the one vector.
    return cases;
}

// Combines the engine scene and log fixture with a parameter per recipe case.
class RecipeTest : public BuilderTest, public testing::WithParamInterface<RecipeCase> {};

// The expected log is Head, then the recipe, then kTail. For the fake emitter's empty recipe, only
// the frame is left.
TEST_P(RecipeTest, WritesTheTypesLayersWeightsAndConstants) {
    const RecipeCase& c = GetParam();
    reference_pointer<MemoryMaterial> material(new MemoryMaterial);
    material->type = c.type;
    // Setup runs after the type is set and before any write, so the first write sees the edited
    // material.
    c.setup(*material);
    EXPECT_EQ(Written(*material), Join(Join(Head(c.type), c.recipe), kTail));
}

// Turns each case's sentence into a test name by replacing every non-alphanumeric character with
// '_'. The case sentences must therefore stay distinct after that replacement.
INSTANTIATE_TEST_SUITE_P(EachType, RecipeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RecipeCase>& info) {
                             std::string name;
                             // The cast to unsigned char keeps isalnum defined for characters
                             // outside ASCII.
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
} // namespace builder_test
