/*
 * Writes a model-side material into an engine material model. Apply clears the changed flag and
 * any emission, then either copies a library material's appearance or rebuilds the model by type.
 * ApplyType resets the material and sets its root kind, or builds a wireframe layered root whose
 * second layer holds that kind. It then runs the type's recipe against the chosen layer and
 * finishes with bump mapping and shadow casting. Every helper used along the way addresses the
 * same engine model number.
 */
#include "theaMaterial.h"

#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "RenderNumbers.h"
#include "TheaHelper.h"

namespace orvelle::thea {

namespace {

// The root material of each type, and the layer 1 a wireframe wraps it in.
const char* RootKind(int type) {
    // Library materials never arrive here, since Apply sends them to ApplyLibrary. A type not
    // listed, the Emitter included, gets null, so ApplyType sets no root and WriteWireframeLayers
    // adds no second layer.
    switch (type) {
    case iface::TypeMatte:
    case iface::TypeFakeEmitter:
    case iface::TypeFastPlastic:
    case iface::TypeFastMetal:
        return "Whitted Material";
    case iface::TypePlastic:
    case iface::TypeFrostedGlass:
    case iface::TypeMatteMetal:
    case iface::TypeAshikhminMetal:
    case iface::TypeSubsurfaceScattering:
        return "Layered Material";
    case iface::TypeDielectricGlass:
        return "Snell Material";
    case iface::TypeThinGlass:
        return "Thin Glass Material";
    default:
        return nullptr; // the Emitter has no surface material
    }
}

} // namespace

void theaMaterial::Apply(int engineModel) {
    // The flag is cleared before the engine check, so a material counts as written even when no
    // engine is loaded and nothing was sent.
    modified_ = false;
    // Without a loaded engine there is nothing to write into.
    if (!Engine().ParseMessage) return;
    const int type = GetType();
    // Every material starts without emission; only the Emitter recipe gives one back.
    WriteEmitter(engineModel, 0.f, 0.f, 0.f);
    if (type == iface::TypeLibrary)
        ApplyLibrary(engineModel);
    else
        ApplyType(engineModel, type);
}

void theaMaterial::ApplyLibrary(int engineModel) {
    // An index left at -1, a missing library interface, a null library material or a null engine
    // model all end in the blank fallback below.
    int library = -1, material = -1;
    GetLibraryIndex(&library, &material);
    iface::ILibrary* libraries = GetLibrary();
    if (libraries && library >= 0 && material >= 0) {
        // The library may not have been needed yet in this session.
        libraries->OpenLibrary(library);
        void* source = libraries->GetMaterialModel(library, material);
        const EngineTable& engine = Engine();
        void* target = source ? engine.GetModel(engineModel) : nullptr;
        if (source && target) {
            engine.CopyAppearance(source, target, 1);
            return;
        }
    }
    // CreateBlank answers null unless a subclass overrides it. In that case nothing more is
    // written and the model keeps only the emission reset done by Apply. The blank's own Apply
    // clears the blank's flag, not this one's.
    reference_pointer<theaMaterial> blank(CreateBlank());
    // A blank that claimed to be a library material again would never end.
    if (blank && blank->GetType() != iface::TypeLibrary) blank->Apply(engineModel);
}

void theaMaterial::ApplyType(int engineModel, int type) {
    const ModelHelper model(engineModel);
    const ModelMaterialHelper material(engineModel);
    // Reset drops the layers of whatever was written before, so a changed type or a toggled
    // wireframe starts again from engine defaults.
    material.ParseMessage("Reset");
    const bool wireframe = GetBoolParameter(iface::ParamUseWireframe);
    std::string layerPath;
    if (wireframe) {
        WriteWireframeLayers(material, type);
        layerPath = material.GetPath() + "/#1";
    } else if (const char* root = RootKind(type)) {
        material.ParseMessage(std::string("Set ") + root);
    }
    // Built from an empty path when there is no wireframe, but then unused. The cast gives the
    // conditional a common type, as ConstantHelper and ModelMaterialHelper differ.
    const ConstantHelper wireLayer(layerPath);
    const TheaHelper& layer = wireframe ? static_cast<const TheaHelper&>(wireLayer) : material;
    // Written before the recipe so the Emitter recipe can override it with its own visibility
    // setting.
    model.SetBooleanParameter("Visible", true);
    WriteRecipe(type, layer, model, engineModel);
    WriteBumpMapping(model);
    model.SetBooleanParameter("Shadow Caster", GetBoolParameter(iface::ParamShadow));
}

bool theaMaterial::WriteWireframeLayers(const TheaHelper& material, int type) {
    bool ok = material.ParseMessage("Set Layered Material");
    ok &= material.ParseMessage("Add Whitted Material");
    if (const char* root = RootKind(type)) ok &= material.ParseMessage(std::string("Add ") + root);
    ok &= material.ParseMessage("Fill Weights");
    ok &= material.ParseMessage("Weight #0/Set Wireframe Texture");
    ok &= material.ParseMessage("Weight #1/Set Wireframe Texture");
    const ChildHelper wire(&material, "Weight #0");
    const ChildHelper inner(&material, "Weight #1");
    // The two weights use wireframe textures with swapped colours: weight #0 draws white wires on
    // black, weight #1 black wires on white.
    ok &= wire.SetRGBParameter("Inner Color", 0, 0, 0);
    ok &= wire.SetRGBParameter("Wire Color", 1, 1, 1);
    ok &= inner.SetRGBParameter("Inner Color", 1, 1, 1);
    ok &= inner.SetRGBParameter("Wire Color", 0, 0, 0);
    const float thickness = GetFloatParameter(iface::ParamWireframeThickness);
    const float threshold = GetFloatParameter(iface::ParamSmooth);
    for (const TheaHelper* weight : {&wire, &inner}) ok &= weight->SetDoubleParameter("Thickness", thickness);
    for (const TheaHelper* weight : {&wire, &inner}) ok &= weight->SetDoubleParameter("Fadeout", 0.001f);
    const std::pair<const char*, bool> edges[] = {{"All Edges", false},       {"Silhouette Edges", false},
                                                  {"Open Edges", true},       {"Soft Edges", false},
                                                  {"Hard Inner Edges", true}, {"Hard Outer Edges", true}};
    // Only open edges and hard inner and outer edges are drawn, and each setting goes to both
    // weights so both textures mark the same edges.
    for (const auto& [key, on] : edges)
        for (const TheaHelper* weight : {&wire, &inner}) ok &= weight->SetBooleanParameter(key, on);
    for (const TheaHelper* weight : {&wire, &inner}) ok &= weight->SetDoubleParameter("Hard Edge Threshold", threshold);
    return ok;
}

bool theaMaterial::WriteRecipe(int type, const TheaHelper& layer, const TheaHelper& model, int engineModel) {
    switch (type) {
    case iface::TypeMatte:
        return BuildMatte(layer, model);
    case iface::TypePlastic:
        return BuildPlastic(layer, model);
    case iface::TypeDielectricGlass:
        return BuildDielectricGlass(layer, model);
    case iface::TypeFrostedGlass:
        return BuildFrostedGlass(layer, model);
    case iface::TypeThinGlass:
        return BuildThinGlass(layer, model);
    case iface::TypeMatteMetal:
        return BuildMatteMetal(layer, model);
    case iface::TypeAshikhminMetal:
        return BuildAshikhminMetal(layer, model);
    case iface::TypeEmitter:
        return BuildEmitter(layer, model, engineModel);
    case iface::TypeFastPlastic:
        return BuildFastPlastic(layer, model);
    case iface::TypeFastMetal:
        return BuildFastMetal(layer, model);
    case iface::TypeSubsurfaceScattering:
        return BuildSubsurfaceScattering(layer, model);
    default:
        return true; // the Fake Emitter keeps the engine's Whitted defaults
    }
}

void theaMaterial::GetTextureSize(float* width, float* height) {
    // The base size is 1 by 1, so texture coordinates stay unchanged; a null output pointer is
    // skipped.
    if (width) *width = 1.f;
    if (height) *height = 1.f;
}

} // namespace orvelle::thea
