/*
 * Turns an export's model into engine models: WriteBucket names each material bucket's model, has
 * the mesh upload itself, sets a frame when placed, then applies the material and its weld and
 * smoothing commands. Image records become two-triangle rectangles with a bitmap material, which
 * is masked by alpha for some formats. The placed variants compose a frame and may swap in a given
 * material. UniqueModelName keeps names distinct across calls by remembering the last number it
 * appended to each name.
 */
#include "theaModel.h"

#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "IApply.h"
#include "MeshList.h"
#include "RenderNumbers.h"
#include "StringUtils.h"
#include "TheaHelper.h"
#include "theaModelMat.h"

#include <charconv>
#include <unordered_map>

namespace orvelle::thea {

namespace {

constexpr int NameBufferLength = 1024;

std::string MaterialName(iface::ITemplateMaterial* material) {
    wchar_t name[NameBufferLength] = {};
    material->GetName(name, NameBufferLength);
    return ToNarrow(name);
}

// Six significant digits, no trailing zeros, "." whatever the locale.
std::string GeneralNumber(float value) {
    char text[32];
    // The 32-byte buffer holds any float at this precision; for example 30 gives "30" and
    // 12.345678 gives "12.3457".
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

void WriteSurfaceCommands(iface::ITemplateMaterial* material, int index) {
    // Nothing is sent unless the weld flag is on; a negative smoothing angle then welds without
    // smoothing, while 30 sends "Smoothing/Smooth 30".
    if (!material->GetBoolParameter(iface::ParamWeld)) return;
    ModelSurfaceHelper surface(index);
    surface.ParseMessage("Weld Vertices");
    const float angle = material->GetFloatParameter(iface::ParamSmooth);
    if (angle >= 0) surface.ParseMessage("Smoothing/Smooth " + GeneralNumber(angle));
}

bool EndsWithAlphaFormat(const std::string& file) {
    // A plain suffix test, case as listed: "a.TIFF" matches nothing, while any name whose last
    // letters are png does.
    for (const char* suffix : {"png", "PNG", "tif", "TIF", "tga", "TGA", "tiff"}) {
        const std::string s(suffix);
        if (file.size() >= s.size() && file.compare(file.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}

// The picture where its alpha is opaque; white and fully refracting where it is not.
void WriteMaskedImageMaterial(const ModelMaterialHelper& material, const std::string& file) {
    const ConstantHelper picture(material.GetPath() + "/#0"), clear(material.GetPath() + "/#1");
    const ConstantHelper weight0(material.GetPath() + "/Weight #0"), weight1(material.GetPath() + "/Weight #1");
    // The two Add messages create the layers that the #0 and #1 paths address. Both weights read
    // the file's alpha, the second one inverted, so each point leans to one layer as far as it
    // leaves the other.
    material.ParseMessage("Set Layered Material");
    material.ParseMessage("Add Whitted Material");
    material.ParseMessage("Add Whitted Material");
    picture.ParseMessage("Diffuse/Set Bitmap Texture");
    picture.SetStringParameter("Diffuse/Bitmap Texture/Filename", file);
    clear.ParseMessage("Refraction/Set Constant Texture");
    clear.SetRGBParameter("Refraction/Constant Texture/Color", 1, 1, 1);
    material.ParseMessage("Fill Weights");
    material.ParseMessage("Weight #0/Set Bitmap Texture");
    material.ParseMessage("Weight #1/Set Bitmap Texture");
    weight0.SetStringParameter("Filename", file);
    weight1.SetStringParameter("Filename", file);
    weight0.SetBooleanParameter("Alpha Channel", true);
    weight1.SetBooleanParameter("Alpha Channel", true);
    weight1.SetBooleanParameter("Inverted", true);
}

void WriteImageMaterial(int index, const std::string& file) {
    const ModelMaterialHelper material(index);
    // The reset runs before either branch; alpha formats take the layered material, and any other
    // file gets one Whitted material with the bitmap as diffuse.
    material.ParseMessage("Reset");
    if (EndsWithAlphaFormat(file)) return WriteMaskedImageMaterial(material, file);
    material.ParseMessage("Set Whitted Material");
    material.ParseMessage("Diffuse/Set Bitmap Texture");
    material.SetStringParameter("Diffuse/Bitmap Texture/Filename", file);
}

} // namespace

void theaModel::WriteBucket(theaMaterial* material, theaModelMat* mesh, const Frame* placement, bool handOver) {
    // The subject is held for the whole upload, and the texture size stays 1 by 1 unless the
    // material writes one.
    if (!mesh || !material) return;
    const EngineSubject subject(iface::TextId::SubjectMaterial, ToWide(MaterialName(material)));
    float width = 1, height = 1;
    material->GetTextureSize(&width, &height);
    const bool mirrored = placement && IsMirroredFrame(*placement);
    const int index = mesh->Upload(UniqueModelName(MaterialName(material)), width, height, mirrored, handOver);
    // A negative index means the mesh made no model (no triangles, bad indices or an engine
    // refusal), and nothing more is sent.
    if (index < 0) return;
    if (placement) Engine().SetModelFrame(index, placement->data());
    material->Apply(index);
    WriteSurfaceCommands(material, index);
}

bool theaModel::WriteModels(bool back) {
    // The walk is done: pages kept for its lists serve none of this build's, and handed-over lists give theirs back,
    // so no page of the model stays resident beside the engine's copy of it.
    if (handOver_) data::MeshListStorage::GiveBackKept();
    for (data::MaterialBucket& entry : Buckets(back))
        WriteBucket(entry.material.get(), entry.bucket.get(), nullptr, handOver_);
    return true;
}

bool theaModel::WriteModelsPlaced(const Frame& placement, theaMaterial* material, bool back) {
    for (data::MaterialBucket& entry : Buckets(back)) {
        theaMaterial* effective = entry.material.get();
        // With no material given, each bucket keeps its own. A given material replaces default
        // bucket materials on either side; on the back a non-default one replaces every bucket's,
        // so a default one given for the back still replaces only defaults.
        if (material && effective->IsDefault() && effective != material) effective = material;
        if (back && material && !material->IsDefault() && effective != material) effective = material;
        WriteBucket(effective, entry.bucket.get(), &placement, false);
    }
    return true;
}

bool theaModel::WriteImages() {
    for (auto image = Images().rbegin(); image != Images().rend(); ++image) UploadImage((*image)->frame, **image);
    return true;
}

bool theaModel::WriteImagesPlaced(const Frame& placement) {
    for (auto image = Images().rbegin(); image != Images().rend(); ++image)
        UploadImage(Compose(placement, (*image)->frame), **image);
    return true;
}

void theaModel::UploadImage(const Frame& frame, const data::dataModelImage& image) {
    const EngineSubject subject(iface::TextId::SubjectImage, image.FileName());
    const EngineTable& engine = Engine();
    const int index = engine.AddModel(UniqueModelName("image").c_str());
    if (index < 0) return;
    engine.PreAllocateModelTriangularMesh(index, 4, 4, 2);
    // Each unit of the record's width and height becomes 0.0254 engine units, so 100 spans 2.54;
    // the corners share a small z and face +z.
    const float w = image.width * 0.0254f, h = image.height * 0.0254f, z = 0.0001f;
    engine.SetMeshVertex(index, 0, 0, 0, z);
    engine.SetMeshVertex(index, 1, 0, h, z);
    engine.SetMeshVertex(index, 2, w, h, z);
    engine.SetMeshVertex(index, 3, w, 0, z);
    for (int n = 0; n < 4; ++n) engine.SetMeshNormal(index, n, 0, 0, 1);
    engine.SetMeshTriangle(index, 0, 0, 1, 2);
    engine.SetMeshTriangle(index, 1, 2, 3, 0);
    const float corners[12] = {0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1};
    engine.SetMapChannel(index, 6, corners);
    engine.SetModelFrame(index, frame.data());
    WriteImageMaterial(index, ToNarrow(image.FileName()));
}

void theaModel::CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back) {
    // The new list holds the same buckets in the same order, each keyed by its material's
    // snapshot; SetBuckets then replaces the chosen side.
    data::MaterialBuckets keyed;
    for (data::MaterialBucket& entry : Buckets(back))
        keyed.push_back({snapshots.SnapshotOf(entry.material.get(), library), entry.bucket});
    SetBuckets(back, std::move(keyed));
}

std::string theaModel::UniqueModelName(const std::string& name) {
    const std::string safe = SanitizeXmlText(name);
    const EngineTable& engine = Engine();
    if (engine.FindModel(safe.c_str()) < 0) return safe;
    // Counting from 2 for every model of a shared material would look up 2, 3, ...
    // anew each time: a build quadratic in such models. The count goes on from the
    // number last appended to this name, unless the engine no longer holds that
    // name (a new scene), where it starts again.
    static std::unordered_map<std::string, int> lastNumbers;
    int& last = lastNumbers[safe];
    // Example: the first "Wood" is free and returned as is. The next call finds it taken, starts
    // at 1 and returns "Wood2", storing 2. The call after that sees "Wood2" still held and tries
    // "Wood3" at once; had the engine lost "Wood2", it would start at 1 again.
    if (last < 2 || engine.FindModel((safe + std::to_string(last)).c_str()) < 0) last = 1;
    for (int n = last + 1;; ++n) {
        std::string candidate = safe + std::to_string(n);
        if (engine.FindModel(candidate.c_str()) < 0) {
            last = n;
            return candidate;
        }
    }
}

} // namespace orvelle::thea
