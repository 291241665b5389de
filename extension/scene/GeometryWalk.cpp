// The geometry walk: turns the open host model into the records of one export, flat
// (every face in world coordinates, one bucket per material) or instanced (each
// component definition once in its own coordinates, placed by instances), and sends
// or collects the model's lights. The walk's members of rubyModel and rubyDefModel
// live here together. Every host call goes through the protected layer; a host error
// travels to the caller as RubyError.
#include "rubyDefModel.h"
#include "rubyModel.h"

#include "Dictionary.h"
#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "MaterialSnapshotMap.h"
#include "PrototypeMap.h"
#include "ResourceCollection.h"
#include "RubyCalls.h"
#include "StringUtils.h"
#include "rubyMaterial.h"
#include "rubyLight.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace orvelle::ruby {
namespace {

using Vector = std::array<float, 3>;

VALUE Send(VALUE receiver, const char* method) {
    return RubyCall0(receiver, RubyIntern(method));
}

template <class... Args>
VALUE Send(VALUE receiver, const char* method, Args... args) {
    const VALUE argv[] = {args...};
    return RubyCallv(receiver, RubyIntern(method), static_cast<int>(sizeof...(Args)), argv);
}

VALUE HostClass(const char* path) {
    return Protect([path] { return rb_path2class(path); });
}

bool IsA(VALUE value, const char* path) {
    return RTEST(rb_obj_is_kind_of(value, HostClass(path)));
}
bool RespondsTo(VALUE value, const char* method) {
    return rb_respond_to(value, RubyIntern(method)) != 0;
}

float Number(VALUE value, const char* conversion) {
    double out = 0;
    return TryValueToDouble(Send(value, conversion), out) ? static_cast<float>(out) : 0.f;
}

Vector Elements(VALUE value, const char* conversion) {
    Vector out{};
    for (int i = 0; i < 3; ++i) out[i] = Number(Send(value, "[]", INT2FIX(i)), conversion);
    return out;
}

Vector ToVector(VALUE value) {
    return Elements(value, "to_f");
}
Vector ToVectorMetres(VALUE value) {
    return Elements(value, "to_m");
}

VALUE Identity() {
    return Send(HostClass("Geom::Transformation"), "new");
}

thea::Frame ToFrame(VALUE transformation) {
    const VALUE a = Send(transformation, "to_a");
    if (!RB_TYPE_P(a, T_ARRAY) || RARRAY_LEN(a) < 16) return thea::IdentityFrame;
    thea::Frame frame{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) frame[r * 4 + c] = Number(rb_ary_entry(a, c * 4 + r), "to_f");
        frame[r * 4 + 3] = Number(rb_ary_entry(a, 12 + r), "to_m");
    }
    const float w = Number(rb_ary_entry(a, 15), "to_f");
    // A zero weight would turn every number into infinity: the frame stays as it is.
    if (w != 1.f && w != 0.f)
        for (float& v : frame) v /= w;
    return frame;
}

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool IsMirrored(VALUE transformation) {
    const Vector x = ToVector(Send(transformation, "xaxis"));
    const Vector y = ToVector(Send(transformation, "yaxis"));
    const Vector z = ToVector(Send(transformation, "zaxis"));
    const float products[] = {Dot(z, Cross(x, y)), Dot(y, Cross(z, x)), Dot(x, Cross(y, z))};
    int negative = 0;
    for (float p : products) negative += p < 0 ? 1 : 0;
    return negative % 2 == 1;
}

// Marks an entity collection as being walked for the length of a scope. A
// component that places itself (directly or through others) would otherwise
// recurse until the stack runs out; its inner placement is skipped instead.
class OnPath {
public:
    OnPath(std::vector<VALUE>& path, VALUE collection) : path_(path) {
        if (std::find(path.begin(), path.end(), collection) != path.end()) {
            ReportLogLine("A component places itself; the inner placement is skipped.");
            return;
        }
        path.push_back(collection);
        entered_ = true;
    }
    ~OnPath() {
        if (entered_) path_.pop_back();
    }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;
    bool Entered() const { return entered_; }

private:
    std::vector<VALUE>& path_;
    bool entered_ = false;
};

// One walk over host entities into one model: the flat walk when `definition` is
// null, else the definition walk into that model.
class Walk {
public:
    Walk(thea::theaModel& model, Markable& holder, rubyDefModel* definition, iface::ILibrary* library,
         bool ignoreLayers)
        : model_(model), holder_(holder), definition_(definition), library_(library), ignoreLayers_(ignoreLayers) {}

    bool Fill(VALUE container, VALUE transformation, iface::ITemplateMaterial* parent) {
        if (NIL_P(container)) return false;
        VALUE collection = container;
        if (IsA(container, "Sketchup::ComponentInstance")) {
            if (definition_) return true;
            collection = Send(Send(container, "definition"), "entities");
        } else if (IsA(container, "Sketchup::Group") || IsA(container, "Sketchup::ComponentDefinition")) {
            collection = Send(container, "entities");
        }
        SmartRubyPointer held(holder_.Values(), collection);
        SmartRubyPointer heldTransformation(holder_.Values(), transformation);
        const OnPath step(path_, collection);
        if (!step.Entered()) return true;
        int length = 0;
        if (!TryValueToInt(Send(collection, "length"), length)) return true;
        for (int i = 0; i < length; ++i) {
            const VALUE element = Send(collection, "[]", INT2FIX(i));
            if (!NIL_P(element) && Passes(element)) Visit(element, transformation, parent);
        }
        return true;
    }

private:
    bool Passes(VALUE element) {
        const VALUE layer = Send(element, "layer");
        const bool layerVisible = Send(layer, "visible?") == Qtrue;
        const VALUE rendered = GetAttribute(holder_.Values(), layer, "Kerkythea", "rendered");
        const bool layerRendered = NIL_P(rendered) || rendered == Qtrue;
        const bool visible = Send(element, "visible?") == Qtrue;
        if (definition_ && ignoreLayers_) return visible;
        return visible && layerVisible && layerRendered;
    }

    void Visit(VALUE element, VALUE transformation, iface::ITemplateMaterial* parent) {
        const bool instance = IsA(element, "Sketchup::ComponentInstance");
        if (instance && rubyLight::IsLight(holder_.Values(), element)) {
            if (definition_)
                definition_->CollectLight(element, transformation);
            else
                rubyModel::ExportLight(element, transformation, holder_.Owner());
        } else if (instance && definition_) {
            AddInstance(element, transformation, parent);
        } else if (instance || IsA(element, "Sketchup::Group")) {
            int side = 0;
            iface::ITemplateMaterial* own = GetFaceMaterial(element, side);
            Fill(element, Send(transformation, "*", Send(element, "transformation")), own ? own : parent);
        } else if (IsA(element, "Sketchup::Image")) {
            AddImage(element, transformation);
        } else if (IsA(element, "Sketchup::Face")) {
            AddFace(element, transformation, parent);
        }
    }

    void AddInstance(VALUE instance, VALUE transformation, iface::ITemplateMaterial* parent) {
        int id = 0;
        if (!TryValueToInt(Send(Send(instance, "definition"), "entityID"), id)) return;
        int side = 0;
        iface::ITemplateMaterial* own = GetFaceMaterial(instance, side);
        definition_->AddInstance(id, ToFrame(Send(transformation, "*", Send(instance, "transformation"))),
                                 own ? own : parent);
    }

    void AddImage(VALUE image, VALUE transformation) {
        const VALUE transformations = HostClass("Geom::Transformation");
        const VALUE upright = Send(transformations, "new", Send(image, "origin"), Send(image, "normal"));
        const VALUE turned =
            Send(transformations, "new", RubyEval("ORIGIN"), RubyEval("Z_AXIS"), Send(image, "zrotation"));
        const VALUE placement = Send(Send(transformation, "*", upright), "*", turned);
        data::dataModelImage* record = model_.AddImage();
        ResourceCollection* resources = ResourceCollection::Instance();
        record->SetFileName(resources->ExportTexture(image, resources->GetTempFolder()));
        record->frame = ToFrame(placement);
        record->width = Number(Send(image, "width"), "to_f");
        record->height = Number(Send(image, "height"), "to_f");
    }

    void AddFace(VALUE face, VALUE transformation, iface::ITemplateMaterial* parent) {
        int side = 0;
        iface::ITemplateMaterial* material = GetFaceMaterial(face, side);
        if (!material) material = parent, side = 2;
        // A group's or instance's material wins over a face's back material.
        if (side == 1 && !parent->IsDefault()) material = parent, side = 2;
        const bool back = side == 1;
        data::dataModelMat* bucket = model_.GetOrCreateModelMat(material, back);
        const VALUE mesh = Send(face, "mesh", INT2FIX(back ? 6 : 5));
        Send(mesh, "transform!", transformation);
        const bool mirrored = !definition_ && IsMirrored(transformation);
        int points = 0, polygons = 0;
        if (!TryValueToInt(Send(mesh, "count_points"), points) ||
            !TryValueToInt(Send(mesh, "count_polygons"), polygons))
            return;
        const std::int32_t base = AddPoints(mesh, points, back, *bucket);
        for (int j = 1; j <= polygons; ++j)
            AddTriangle(Send(mesh, "polygon_at", INT2FIX(j)), base, points, back, mirrored, *bucket);
        for (int i = 1; i <= points; ++i) {
            const VALUE q = Send(mesh, "uv_at", INT2FIX(i), back ? Qfalse : Qtrue);
            Vector uvq = NIL_P(q) ? Vector{0, 0, 1} : ToVector(q);
            if (uvq[2] == 0.f) uvq[2] = 1.f;
            bucket->AddTexCoord(uvq[0] / uvq[2], uvq[1] / -uvq[2], side == 2);
        }
    }

    // Vertices and normals in step; answers the bucket index of the first vertex.
    static std::int32_t AddPoints(VALUE mesh, int points, bool back, data::dataModelMat& bucket) {
        std::int32_t last = 0;
        for (int i = 1; i <= points; ++i) {
            const Vector p = ToVectorMetres(Send(mesh, "point_at", INT2FIX(i)));
            last = bucket.AddVertex(p[0], p[1], p[2]);
            const VALUE normal = Send(mesh, "normal_at", INT2FIX(i));
            Vector n = NIL_P(normal) ? Vector{0, 0, 0} : ToVector(normal);
            const float sign = back ? -1.f : 1.f;
            bucket.AddNormal(sign * n[0], sign * n[1], sign * n[2]);
        }
        return points == 0 ? 0 : last - points + 1;
    }

    // The host numbers points from 1 and marks hidden edges negative; a polygon that
    // names a point outside the face's own adds no triangle.
    static void AddTriangle(VALUE polygon, std::int32_t base, int points, bool back, bool mirrored,
                            data::dataModelMat& bucket) {
        if (!RB_TYPE_P(polygon, T_ARRAY) || RARRAY_LEN(polygon) < 3) return;
        std::int32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            int index = 0;
            if (!TryValueToInt(rb_ary_entry(polygon, k), index)) return;
            index = std::abs(index);
            if (index < 1 || index > points) return;
            corner[k] = index + base - 1;
        }
        const auto [a, b, c] = corner;
        if (mirrored)
            back ? bucket.AddTriangle(a, b, c) : bucket.AddTriangle(a, c, b);
        else
            back ? bucket.AddTriangle(b, a, c) : bucket.AddTriangle(b, c, a);
    }

    // The entity's own material (side 0) or back material (side 1) as a key of the
    // model, made with its bucket on first meeting; null when it has none.
    iface::ITemplateMaterial* GetFaceMaterial(VALUE entity, int& side) {
        side = 0;
        VALUE material = RespondsTo(entity, "material") ? Send(entity, "material") : Qnil;
        if (NIL_P(material) && RespondsTo(entity, "back_material")) {
            material = Send(entity, "back_material");
            side = 1;
        }
        if (NIL_P(material)) return nullptr;
        if (iface::ITemplateMaterial* key = FindModelMaterial(material, side == 1)) return key;
        auto* made = new rubyMaterial(material, library_, holder_.Owner());
        model_.GetOrCreateModelMat(made, side == 1);
        return made;
    }

    iface::ITemplateMaterial* FindModelMaterial(VALUE material, bool back) {
        int id = 0;
        const bool hasId = !NIL_P(material) && TryValueToInt(Send(material, "entityID"), id);
        for (data::MaterialBucket& entry : model_.Buckets(back)) {
            auto* key = dynamic_cast<rubyMaterial*>(entry.material.get());
            if (!key) continue;
            const VALUE host = key->HostMaterial();
            if (NIL_P(host) || NIL_P(material)) {
                if (NIL_P(host) && NIL_P(material)) return key;
                continue;
            }
            int keyId = 0;
            if (hasId && TryValueToInt(Send(host, "entityID"), keyId) && keyId == id) return key;
        }
        return nullptr;
    }

    thea::theaModel& model_;
    Markable& holder_;
    rubyDefModel* definition_;
    iface::ILibrary* library_;
    bool ignoreLayers_;
    std::vector<VALUE> path_; // entity collections being walked, outermost first
};

VALUE TopCollection(VALUE hostModel, bool selectionOnly) {
    return Send(hostModel, selectionOnly ? "selection" : "entities");
}

bool ReadLightKind(VALUE entity, int& kind) {
    RubyValueSet set;
    return rubyLight::ReadKind(&set, entity, kind);
}

void ExportLightsAlong(VALUE entities, VALUE transformation, iface::IMarkList* owner, std::vector<VALUE>& path) {
    const OnPath step(path, entities);
    if (!step.Entered()) return;
    int count = 0;
    if (NIL_P(entities) || !TryValueToInt(Send(entities, "count"), count)) return;
    for (int i = 0; i < count; ++i) {
        const VALUE element = Send(entities, "[]", INT2FIX(i));
        if (NIL_P(element)) continue;
        int kind = -1;
        if (ReadLightKind(element, kind) && kind >= 0) {
            rubyModel::ExportLight(element, transformation, owner);
        } else if (IsA(element, "Sketchup::Group")) {
            ExportLightsAlong(Send(element, "entities"), Send(transformation, "*", Send(element, "transformation")),
                              owner, path);
        } else if (IsA(element, "Sketchup::ComponentInstance")) {
            ExportLightsAlong(Send(Send(element, "definition"), "entities"),
                              Send(transformation, "*", Send(element, "transformation")), owner, path);
        }
    }
}

// The first instance of the definition that is no group and is visible, or nil.
VALUE FirstVisibleInstance(VALUE definition) {
    int count = 0;
    if (!TryValueToInt(Send(definition, "count_instances"), count) || count == 0) return Qnil;
    const VALUE instances = Send(definition, "instances");
    if (!RB_TYPE_P(instances, T_ARRAY)) return Qnil;
    for (long i = 0; i < RARRAY_LEN(instances); ++i) {
        const VALUE instance = rb_ary_entry(instances, i);
        if (IsA(instance, "Sketchup::Group")) continue;
        if (Send(instance, "visible?") == Qtrue) return instance;
    }
    return Qnil;
}

bool IgnoresLayers(RubyValueSet* set, VALUE hostModel, VALUE definition) {
    return GetAttribute(set, hostModel, "Orvelle", "IgnoreAllDefinitionVisibility") == Qtrue ||
           GetAttribute(set, definition, "Orvelle", "IgnoreDefinitionVisibility") == Qtrue;
}

// The default material of a walk: over nil, with no library.
reference_pointer<rubyMaterial> Plain(iface::IMarkList* owner) {
    return new rubyMaterial(Qnil, nullptr, owner);
}

} // namespace

bool rubyModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, false), Identity(), Plain(Owner()).get(), library);
}

bool rubyModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, true), Identity(), Plain(Owner()).get(), library);
}

bool rubyModel::Fill(VALUE container, VALUE transformation, iface::ITemplateMaterial* parent,
                     iface::ILibrary* library) {
    return Walk(*this, *this, nullptr, library, false).Fill(container, transformation, parent);
}

void rubyModel::ExportLight(VALUE entity, VALUE parentTransformation, iface::IMarkList* owner) {
    int kind = 0;
    if (!ReadLightKind(entity, kind)) return;
    const reference_pointer<rubyLight> light(rubyLight::Make(kind, entity, owner));
    if (!light) return;
    if (kind == rubyLight::kPointLight) {
        float at[3] = {0, 0, 0};
        light->GetWorldPosition(at, parentTransformation);
        light->ExportPointLight(at[0], at[1], at[2]);
        return;
    }
    thea::Frame frame = thea::IdentityFrame;
    light->GetWorldFrame(parentTransformation, frame.data());
    if (kind == rubyLight::kSpotLight)
        light->ExportSpotLight(frame.data());
    else
        light->ExportProjectorLight(frame.data());
}

void rubyModel::ExportLightsIn(VALUE entities, VALUE transformation, iface::IMarkList* owner) {
    std::vector<VALUE> path;
    ExportLightsAlong(entities, transformation, owner, path);
}

bool rubyDefModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, false), Identity(), Plain(Owner()).get(), library, false);
}

bool rubyDefModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, true), Identity(), Plain(Owner()).get(), library, false);
}

bool rubyDefModel::Fill(VALUE container, VALUE transformation, iface::ITemplateMaterial* parent,
                        iface::ILibrary* library, bool ignoreLayers) {
    return Walk(*this, *this, this, library, ignoreLayers).Fill(container, transformation, parent);
}

thea::DefinitionModels rubyDefModel::CollectDefinitions(VALUE hostModel, iface::ILibrary* library) {
    thea::DefinitionModels result;
    const reference_pointer<rubyMaterial> plain = Plain(Owner());
    const VALUE definitions = Send(hostModel, "definitions");
    int length = 0;
    if (!TryValueToInt(Send(definitions, "length"), length)) return result;
    for (int i = 0; i < length; ++i) {
        const VALUE definition = Send(definitions, "[]", INT2FIX(i));
        if (NIL_P(definition) || NIL_P(FirstVisibleInstance(definition))) continue;
        reference_pointer<rubyDefModel> model(new rubyDefModel(Owner()));
        int id = 0;
        if (!TryValueToInt(Send(definition, "entityID"), id)) continue;
        model->definitionId = id;
        model->name = SanitizeXmlText(RubyStringBytes(Send(definition, "name")));
        const bool ignore = IgnoresLayers(model->Values(), hostModel, definition);
        model->Fill(definition, Identity(), plain.get(), library, ignore);
        result.emplace_back(model.get());
    }
    return result;
}

void rubyDefModel::CollectLight(VALUE instance, VALUE transformation) {
    int kind = 0;
    if (!ReadLightKind(instance, kind)) return;
    const reference_pointer<rubyLight> light(rubyLight::Make(kind, instance, Owner()));
    if (!light) return;
    if (kind == rubyLight::kPointLight) {
        float at[3] = {0, 0, 0};
        light->GetWorldPosition(at, transformation);
        AddPointLight(light.get(), at[0], at[1], at[2]);
        return;
    }
    thea::Frame frame = thea::IdentityFrame;
    light->GetWorldFrame(transformation, frame.data());
    AddSpotLight(light.get(), frame);
}

} // namespace orvelle::ruby
