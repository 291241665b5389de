// The geometry walk: turns the open host model into the records of one export, flat
// (every face in world coordinates, one bucket per material) or instanced (each
// component definition once in its own coordinates, placed by instances), and sends
// or collects the model's lights. The walk's members of rubyModel and rubyDefModel
// live here together.
//
// A million-triangle model means millions of host calls, so the walk reads the host
// as a lean script would: method ids and host classes from the extension's table,
// Float coordinates read as they are, layer and light attributes looked up once per
// layer and definition, no face's layer asked at all while every layer of the model
// is shown and rendered, host materials matched to their keys once, each placement's
// matrix read once and applied here (the host's mesh `transform!` would make a
// transformed copy of every face's mesh), and one protected section per face from its
// visibility test to its last point rather than one per call. A mesh is read point by
// point: the host's whole-array reads (`points`, `uvs`, `polygons`) make the same
// points through a block per point and measured slower. A collection met a second
// time (a component placed again, a group inside one) is kept as read, its faces'
// meshes in its own coordinates, and each further placement is made from what was
// kept: the walk does not change the model, so the host would answer the same. A host
// error travels to the caller as RubyError.
#include "rubyDefModel.h"
#include "rubyModel.h"

#include "Dictionary.h"
#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "MeshList.h"
#include "ResourceCollection.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "StringUtils.h"
#include "rubyMaterial.h"
#include "rubyLight.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvelle::ruby {
namespace {

using Vector = std::array<float, 3>;

const RubyDictionary& Ids() {
    static const RubyDictionary* table = RubyDictionary::Instance();
    return *table;
}

// The class itself is asked first: nearly every element is an instance of exactly the
// class asked, and the ancestor search costs more than the rest of the test.
bool IsA(VALUE value, VALUE hostClass) {
    return CLASS_OF(value) == hostClass || RTEST(rb_obj_is_kind_of(value, hostClass));
}

// Inside a protected section only: a Ruby error jumps straight to its protection.
VALUE Raw(VALUE receiver, ID method) {
    return rb_funcallv(receiver, method, 0, nullptr);
}
VALUE Raw(VALUE receiver, ID method, VALUE argument) {
    return rb_funcallv(receiver, method, 1, &argument);
}

[[gnu::noinline]] double ConvertedFloat(VALUE value) {
    const VALUE converted = Raw(value, Ids().id_to_f);
    return RB_FLOAT_TYPE_P(converted) ? RFLOAT_VALUE(converted) : NUM2DBL(converted);
}

// A number as the host's `to_f` answers it; a Float is its own answer. Read for every
// coordinate of every point, so the Float's own case is kept short enough to inline.
inline double RawFloat(VALUE value) {
    return RB_FLOAT_TYPE_P(value) ? RFLOAT_VALUE(value) : ConvertedFloat(value);
}
// A length in metres as the host's `to_m` answers it: inches times 0.0254.
double RawMetres(VALUE value) {
    if (RB_FLOAT_TYPE_P(value)) return RFLOAT_VALUE(value) * 0.0254;
    const VALUE converted = Raw(value, Ids().id_to_m);
    return RB_FLOAT_TYPE_P(converted) ? RFLOAT_VALUE(converted) : NUM2DBL(converted);
}

float Number(VALUE value) {
    double out = 0;
    Protect([&] {
        out = RawFloat(value);
        return Qnil;
    });
    return static_cast<float>(out);
}
float Metres(VALUE value) {
    double out = 0;
    Protect([&] {
        out = RawMetres(value);
        return Qnil;
    });
    return static_cast<float>(out);
}

VALUE Identity() {
    return RubyCall0(Ids().cls_Geom_Transformation, Ids().id_new);
}

VALUE Times(VALUE transformation, VALUE placed) {
    return RubyCall1(transformation, Ids().id_mul, RubyCall0(placed, Ids().id_transformation));
}

thea::Frame ToFrame(VALUE transformation) {
    const VALUE a = RubyCall0(transformation, Ids().id_to_a);
    if (!RB_TYPE_P(a, T_ARRAY) || RARRAY_LEN(a) < 16) return thea::IdentityFrame;
    thea::Frame frame{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) frame[r * 4 + c] = Number(rb_ary_entry(a, c * 4 + r));
        frame[r * 4 + 3] = Metres(rb_ary_entry(a, 12 + r));
    }
    const float w = Number(rb_ary_entry(a, 15));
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

bool IsMirrored(const Vector& x, const Vector& y, const Vector& z) {
    const float products[] = {Dot(z, Cross(x, y)), Dot(y, Cross(z, x)), Dot(x, Cross(y, z))};
    int negative = 0;
    for (float p : products) negative += p < 0 ? 1 : 0;
    return negative % 2 == 1;
}

// A transformation's 4 x 4 matrix as the host hands it out (`to_a`: 16 numbers column
// by column, the translation in 12 to 14).
using Matrix = std::array<double, 16>;

// Inside a protected section.
Matrix RawMatrix(VALUE transformation) {
    VALUE numbers = Raw(transformation, Ids().id_to_a);
    if (!RB_TYPE_P(numbers, T_ARRAY) || RARRAY_LEN(numbers) != 16)
        rb_raise(rb_eArgError, "a transformation has 16 numbers");
    Matrix m;
    for (long k = 0; k < 16; ++k) m[static_cast<std::size_t>(k)] = RawFloat(rb_ary_entry(numbers, k));
    RB_GC_GUARD(numbers);
    return m;
}

// a times b, each element summed term by term in the order the host's own product of
// two transformations sums it: a placement composed here is the one the host would
// hand out, bit for bit, without making a host object for every placement.
Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t row = 0; row < 4; ++row)
            r[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                  a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
    return r;
}

// The engine's frame of a placement, as ToFrame reads it from the host transformation
// of that matrix.
thea::Frame FrameOf(const Matrix& m) {
    thea::Frame frame{};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) frame[r * 4 + c] = static_cast<float>(m[c * 4 + r]);
        frame[r * 4 + 3] = static_cast<float>(m[12 + r] * 0.0254);
    }
    const auto w = static_cast<float>(m[15]);
    if (w != 1.f && w != 0.f)
        for (float& v : frame) v /= w;
    return frame;
}

// The matrix as a host transformation.
VALUE TransformationValue(const Matrix& m) {
    VALUE numbers = rb_ary_new_capa(16);
    for (double v : m) rb_ary_push(numbers, DBL2NUM(v));
    const VALUE made = RubyCall1(Ids().cls_Geom_Transformation, Ids().id_new, numbers);
    RB_GC_GUARD(numbers);
    return made;
}

// A placement's matrix applied to a mesh's points and normals as the host's mesh
// `transform!` applies it: no perspective division, directions without the
// translation and normalized unless the matrix only turns and moves.
class PlacementMatrix {
public:
    explicit PlacementMatrix(const Matrix& m) : m_(m) {
        rigid_ = IsRigid();
        static const double identity[11] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        turns_ = false;
        for (int k = 0; k < 11; ++k) turns_ = turns_ || (k % 4 != 3 && m_[k] != identity[k]);
    }

    // A point in metres.
    Vector Metres(const double p[3]) const {
        Vector out;
        for (int r = 0; r < 3; ++r)
            out[r] = static_cast<float>((m_[r] * p[0] + m_[4 + r] * p[1] + m_[8 + r] * p[2] + m_[12 + r]) * 0.0254);
        return out;
    }

    // Whether Directions would give these directions back as they are: a matrix whose
    // 3 x 3 part is exactly the identity and that only moves.
    bool KeepsDirections(const double* xyz, std::size_t count) const {
        return rigid_ && !turns_ && Unchanged(xyz, count);
    }

    // Directions, in place.
    void Directions(double* xyz, std::size_t count) const {
        if (KeepsDirections(xyz, count)) return;
        for (std::size_t i = 0; i < count; ++i) {
            double* v = xyz + 3 * i;
            double r[3];
            // The zero translation is added as the points' is: it turns -0 into 0.
            for (int k = 0; k < 3; ++k) r[k] = m_[k] * v[0] + m_[4 + k] * v[1] + m_[8 + k] * v[2] + 0.0;
            if (!rigid_) {
                const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                if (length > 0)
                    for (double& c : r) c /= length;
            }
            std::copy(r, r + 3, v);
        }
    }

    bool Mirrors() const {
        const auto axis = [&](int column) {
            return Vector{static_cast<float>(m_[column * 4]), static_cast<float>(m_[column * 4 + 1]),
                          static_cast<float>(m_[column * 4 + 2])};
        };
        return IsMirrored(axis(0), axis(1), axis(2));
    }

private:
    double Dot3(int a, int b) const { return m_[a] * m_[b] + m_[a + 1] * m_[b + 1] + m_[a + 2] * m_[b + 2]; }

    // Turns and moves only: unit axes at right angles, no projective part.
    bool IsRigid() const {
        for (int a : {0, 4, 8})
            if (std::abs(std::sqrt(Dot3(a, a)) - 1) >= 1e-9) return false;
        return std::abs(Dot3(0, 4)) < 1e-9 && std::abs(Dot3(4, 8)) < 1e-9 && std::abs(Dot3(0, 8)) < 1e-9 &&
               m_[3] == 0 && m_[7] == 0 && m_[11] == 0 && m_[15] == 1.0;
    }

    // Whether 1 * x + 0 * y + 0 * z would give every number back bit for bit: none is
    // -0, infinite or NaN.
    static bool Unchanged(const double* xyz, std::size_t count) {
        for (std::size_t k = 0; k < 3 * count; ++k)
            if (!std::isfinite(xyz[k]) || (xyz[k] == 0 && std::signbit(xyz[k]))) return false;
        return true;
    }

    Matrix m_{};
    bool rigid_ = true;
    bool turns_ = false;
};

// "Light_GUID" of the instance's definition (of the entity itself when it is no
// component instance), or nothing when it holds no integer.
bool ReadLightKind(VALUE entity, int& kind) {
    RubyValueSet set;
    return rubyLight::ReadKind(&set, entity, kind);
}

// Marks an entity collection as being walked for the length of a scope. A
// component that places itself (directly or through others) would otherwise be
// walked without end; its inner placement is skipped instead.
class OnPath {
public:
    OnPath(std::unordered_set<VALUE>& path, VALUE collection) : path_(path), collection_(collection) {
        if (!path.insert(collection).second) {
            ReportLogLine("A component places itself; the inner placement is skipped.");
            return;
        }
        entered_ = true;
    }
    ~OnPath() {
        if (entered_) path_.erase(collection_);
    }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;
    bool Entered() const { return entered_; }

private:
    std::unordered_set<VALUE>& path_;
    VALUE collection_;
    bool entered_ = false;
};

// The elements of an entity collection in index order, as one array when the
// collection hands itself out whole.
VALUE ElementsOf(VALUE collection, long& length) {
    const RubyDictionary& d = Ids();
    if (rb_respond_to(collection, d.id_to_a)) {
        const VALUE all = RubyCall0(collection, d.id_to_a);
        if (RB_TYPE_P(all, T_ARRAY)) {
            length = RARRAY_LEN(all);
            return all;
        }
    }
    int count = 0;
    length = TryValueToInt(RubyCall0(collection, d.id_length), count) ? count : 0;
    return Qnil;
}

VALUE ElementAt(VALUE collection, VALUE all, long i) {
    return NIL_P(all) ? RubyCall1(collection, Ids().id_aref, LONG2FIX(i)) : rb_ary_entry(all, i);
}

// Faces' meshes as read from the host, in their collection's own coordinates: the
// walk's scratch storage for one face, or a whole collection's faces kept for its
// further placements.
struct FaceMeshes {
    // Each face's numbers are written in place as they are read, into room the lists grow
    // by without clearing it first.
    data::MeshList<double> points;         // x, y, z per point, as the host answers them
    data::MeshList<double> normals;        // x, y, z per point, unplaced
    data::MeshList<float> uvq;             // u, v, q per point
    data::MeshList<std::int32_t> polygons; // first three point numbers of each polygon; 0 when unusable

    void Clear() { points.clear(), normals.clear(), uvq.clear(), polygons.clear(); }
};

// One face's part of a FaceMeshes.
struct MeshSpan {
    std::size_t firstPoint = 0, pointCount = 0;
    std::size_t firstPolygon = 0, polygonCount = 0;
};

// A face of a kept collection: its own material and side (GetFaceMaterial), which side
// its mesh was read for, and where that mesh is.
struct KeptFace {
    thea::theaMaterial* own;
    int side;
    bool back;
    MeshSpan mesh;
};

// What the walk keeps of a collection it meets again: the elements that passed the
// visibility test, in order, each face with its mesh. Nothing of it changes during a
// walk, so every further placement is made from it without asking the host.
struct KeptCollection {
    struct Element {
        VALUE value;
        int face; // index into faces, or -1 for a group, instance or image
    };
    std::vector<Element> elements;
    std::vector<KeptFace> faces;
    FaceMeshes meshes;
};

// One walk over host entities into one model: the flat walk when `definition` is
// null, else the definition walk into that model.
class Walk {
public:
    Walk(thea::theaModel& model, Markable& holder, rubyDefModel* definition, iface::ILibrary* library,
         bool ignoreLayers)
        : model_(model),
          holder_(holder),
          definition_(definition),
          library_(library),
          ignoreLayers_(ignoreLayers),
          walked_(rb_ary_new()) {
        rb_gc_register_address(&walked_);
    }
    ~Walk() { rb_gc_unregister_address(&walked_); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Walks the container and everything placed in it. The collections being walked
    // are kept on the heap, not as calls: groups may nest as deep as the model makes
    // them, far deeper than the machine stack would hold as recursion.
    bool Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent) {
        if (NIL_P(container)) return false;
        Matrix m{};
        Protect([&] {
            m = RawMatrix(transformation);
            return Qnil;
        });
        Enter(container, m, transformation, parent);
        while (!frames_.empty())
            if (!Advance(frames_.back())) Leave();
        return true;
    }

private:
    // The parent transformation of a collection's elements, composed here from the
    // placements' matrices; how it applies to points is worked out when the first face
    // needs it.
    struct Placement {
        Matrix m;
        std::optional<PlacementMatrix> matrix;
        bool mirrored = false;
    };

    struct LayerState {
        bool visible;
        bool rendered;
    };

    // How often a collection was entered in this walk, and what is kept of it.
    struct Met {
        int visits = 0;
        std::unique_ptr<KeptCollection> kept;
    };

    // One collection being walked: its elements as read (or as kept, when `replaying`)
    // and how far the walk has come through them. The values it names are held for
    // as long as it is walked: the collection for the whole walk (Meet), the
    // transformation by the caller or in `made`, the elements array in `walked_`, and
    // read from there, which stays right should the collector move the array.
    struct Frame {
        Frame(std::unordered_set<VALUE>& path, VALUE collection, const Matrix& m, VALUE transformation,
              thea::theaMaterial* parent)
            : collection(collection),
              transformation(transformation),
              step(path, collection),
              placement{m, std::nullopt, false},
              parent(parent) {}

        VALUE collection;
        // The placement as a host transformation, nil until a light, image or instance
        // asks for it.
        VALUE transformation;
        std::unique_ptr<SmartRubyPointer> made;
        long elements = -1; // its place in `walked_`
        const OnPath step;
        Placement placement;
        thea::theaMaterial* parent;
        Met* met = nullptr;
        const KeptCollection* replaying = nullptr;
        // Met a second time, the collection is kept for the placements after it.
        std::unique_ptr<KeptCollection> keeping;
        std::size_t length = 0;
        std::size_t next = 0;
    };

    // Starts walking the container's collection, unless the definition walk places
    // it as an instance or it is being walked already.
    // `definition`: an instance's definition when the caller has asked for it already.
    void Enter(VALUE container, const Matrix& m, VALUE transformation, thea::theaMaterial* parent,
               VALUE definition = Qnil) {
        const RubyDictionary& d = Ids();
        VALUE collection = container;
        if (IsA(container, d.cls_Sketchup_ComponentInstance)) {
            if (definition_) return;
            collection = EntitiesOf(NIL_P(definition) ? RubyCall0(container, d.id_definition) : definition);
        } else if (IsA(container, d.cls_Sketchup_Group) || IsA(container, d.cls_Sketchup_ComponentDefinition)) {
            collection = RubyCall0(container, d.id_entities);
        }
        Frame& frame = frames_.emplace_back(path_, collection, m, transformation, parent);
        if (!frame.step.Entered()) {
            frames_.pop_back();
            return;
        }
        frame.met = &Meet(collection);
        if (frame.met->kept) {
            frame.replaying = frame.met->kept.get();
            frame.length = frame.replaying->elements.size();
            return;
        }
        long length = 0;
        const VALUE elements = ElementsOf(collection, length);
        frame.length = static_cast<std::size_t>(std::max(length, 0L));
        frame.elements = RARRAY_LEN(walked_);
        rb_ary_push(walked_, elements);
        // Kept elements are held through the array that lists them.
        if (frame.met->visits == 2 && !NIL_P(elements)) {
            frame.keeping = std::make_unique<KeptCollection>();
            held_.emplace_back(new SmartRubyPointer(holder_.Values(), elements));
        }
    }

    // The frame's next element; false once there is none. A group or instance met
    // starts a frame of its own above this one.
    bool Advance(Frame& frame) {
        if (frame.next >= frame.length) return false;
        const std::size_t i = frame.next++;
        if (frame.replaying) {
            Replay(*frame.replaying, i, frame);
            return true;
        }
        const VALUE element = ElementAt(frame.collection, RARRAY_AREF(walked_, frame.elements), static_cast<long>(i));
        if (!NIL_P(element)) Step(element, frame);
        return true;
    }

    void Leave() {
        Frame& frame = frames_.back();
        if (frame.keeping) frame.met->kept = Trimmed(std::move(frame.keeping));
        if (!frame.replaying) rb_ary_pop(walked_);
        frames_.pop_back();
    }

    // Counts a visit. A collection met is held for the walk: a collected one's address
    // could otherwise come back as another collection's.
    Met& Meet(VALUE collection) {
        const auto [at, first] = met_.try_emplace(collection);
        if (first) held_.emplace_back(new SmartRubyPointer(holder_.Values(), collection));
        ++at->second.visits;
        return at->second;
    }

    // A kept collection without the room its lists grew into (a number list in a mapping
    // of its own gives back whole pages; a smaller one keeps its block): it lives as long
    // as the walk, beside the buckets as they grow.
    static std::unique_ptr<KeptCollection> Trimmed(std::unique_ptr<KeptCollection> kept) {
        kept->elements.shrink_to_fit(), kept->faces.shrink_to_fit();
        FaceMeshes& m = kept->meshes;
        m.points.GiveBackRoom(), m.normals.GiveBackRoom(), m.uvq.GiveBackRoom(), m.polygons.GiveBackRoom();
        return kept;
    }

    void PlaceFaces(Placement& placement) {
        if (placement.matrix) return;
        placement.matrix.emplace(placement.m);
        placement.mirrored = !definition_ && placement.matrix->Mirrors();
    }

    // One element. A face, by far the commonest, is read in one protected section
    // from its visibility test to its last point.
    void Step(VALUE element, Frame& frame) {
        Placement& placement = frame.placement;
        thea::theaMaterial* parent = frame.parent;
        KeptCollection* keeping = frame.keeping.get();
        bool passes = false, face = false, back = false;
        thea::theaMaterial* own = nullptr;
        int side = 0;
        FaceMeshes& into = keeping ? keeping->meshes : scratch_;
        if (!keeping) scratch_.Clear();
        MeshSpan span;
        Protect([&] {
            if (!Passes(element)) return Qnil;
            passes = true;
            if (!IsA(element, Ids().cls_Sketchup_Face)) return Qnil;
            face = true;
            PlaceFaces(placement);
            own = GetFaceMaterial(element, side);
            back = FaceSide(own, side, parent).side == 1;
            span = ReadMesh(element, back, into);
            return Qnil;
        });
        if (!passes) return;
        if (!face) {
            if (keeping) keeping->elements.push_back({element, -1});
            Visit(element, frame);
            return;
        }
        if (keeping) {
            keeping->elements.push_back({element, static_cast<int>(keeping->faces.size())});
            keeping->faces.push_back({own, side, back, span});
        }
        AddFace(own, side, parent, into, span, placement);
    }

    // An element of a further placement of a kept collection, without host calls but
    // for its groups, instances and images and a face wanted on the other side than it
    // was read.
    void Replay(const KeptCollection& kept, std::size_t i, Frame& frame) {
        Placement& placement = frame.placement;
        thea::theaMaterial* parent = frame.parent;
        const KeptCollection::Element& element = kept.elements[i];
        if (element.face < 0) {
            Visit(element.value, frame);
            return;
        }
        const KeptFace& face = kept.faces[static_cast<std::size_t>(element.face)];
        const bool back = FaceSide(face.own, face.side, parent).side == 1;
        if (placement.matrix && back == face.back) {
            AddFace(face.own, face.side, parent, kept.meshes, face.mesh, placement);
            return;
        }
        MeshSpan span = face.mesh;
        const FaceMeshes* meshes = &kept.meshes;
        Protect([&] {
            PlaceFaces(placement);
            if (back != face.back) {
                scratch_.Clear();
                span = ReadMesh(element.value, back, scratch_);
                meshes = &scratch_;
            }
            return Qnil;
        });
        AddFace(face.own, face.side, parent, *meshes, span, placement);
    }

    void AddFace(thea::theaMaterial* own, int side, thea::theaMaterial* parent, const FaceMeshes& meshes,
                 const MeshSpan& span, const Placement& placement) {
        const Side chosen = FaceSide(own, side, parent);
        Append(Bucket(chosen.material, chosen.side == 1), meshes, span, *placement.matrix, chosen.side == 1,
               placement.mirrored, chosen.side == 2);
    }

    // The model's bucket of the material and side; the last one asked is remembered, as
    // faces of one material mostly come together and the model looks through its
    // buckets one by one.
    data::dataModelMat& Bucket(thea::theaMaterial* material, bool back) {
        if (!lastBucket_ || material != lastMaterial_ || back != lastBack_) {
            lastBucket_ = KnownBucket(material, back);
            lastMaterial_ = material;
            lastBack_ = back;
        }
        return *lastBucket_;
    }

    // The bucket of each material object and side met in this walk. Every such object
    // outlives the walk (the model or the caller holds it), so it always finds the same
    // bucket; faces of a few materials by turns would otherwise ask the model, which
    // works out the material's identity, for nearly every face.
    data::dataModelMat* KnownBucket(thea::theaMaterial* material, bool back) {
        auto& known = buckets_[back ? 1 : 0];
        if (const auto found = known.find(material); found != known.end()) return found->second;
        data::dataModelMat* bucket = model_.GetOrCreateModelMat(material, back);
        known.emplace(material, bucket);
        return bucket;
    }

    // Inside a protected section.
    bool Passes(VALUE element) {
        const RubyDictionary& d = Ids();
        if (Raw(element, d.id_visible_p) != Qtrue) return false;
        if ((definition_ && ignoreLayers_) || EveryLayerPasses(element)) return true;
        const LayerState layer = Layer(Raw(element, d.id_layer));
        return layer.visible && layer.rendered;
    }

    // Whether every layer of the element's model is shown and rendered, read once per
    // walk: then no element's layer needs asking. Inside a protected section.
    bool EveryLayerPasses(VALUE element) {
        if (everyLayerPasses_ < 0) everyLayerPasses_ = ReadEveryLayer(element) ? 1 : 0;
        return everyLayerPasses_ == 1;
    }

    bool ReadEveryLayer(VALUE element) {
        const RubyDictionary& d = Ids();
        const VALUE model = rb_respond_to(element, d.id_model) ? Raw(element, d.id_model) : Qnil;
        if (NIL_P(model) || !rb_respond_to(model, d.id_layers)) return false;
        const VALUE layers = Raw(model, d.id_layers);
        long length = 0;
        VALUE all = ElementsOf(layers, length);
        for (long i = 0; i < length; ++i) {
            const VALUE layer = ElementAt(layers, all, i);
            if (NIL_P(layer)) return false;
            const LayerState state = Layer(layer);
            if (!state.visible || !state.rendered) return false;
        }
        RB_GC_GUARD(all);
        return length > 0;
    }

    // A layer's visibility and "rendered" mark, read once per walk: the walk does not
    // change the model.
    LayerState Layer(VALUE layer) {
        const auto known = layers_.find(layer);
        if (known != layers_.end()) return known->second;
        const bool visible = RubyCall0(layer, Ids().id_visible_p) == Qtrue;
        const VALUE rendered = GetAttribute(holder_.Values(), layer, "Kerkythea", "rendered");
        const LayerState state{visible, NIL_P(rendered) || rendered == Qtrue};
        held_.emplace_back(new SmartRubyPointer(holder_.Values(), layer));
        return layers_.emplace(layer, state).first->second;
    }

    // What the walk reads of a component definition, once per walk: whether it has any
    // "Light_GUID", and its entities once an instance is walked into.
    struct Definition {
        int light = -1; // not read yet
        VALUE entities = Qundef;
    };

    // The definition's entry, held for the walk.
    Definition& DefinitionOf(VALUE definition) {
        const auto [at, first] = definitions_.try_emplace(definition);
        if (first) held_.emplace_back(new SmartRubyPointer(holder_.Values(), definition));
        return at->second;
    }

    bool IsLightDefinition(VALUE definition) {
        Definition& known = DefinitionOf(definition);
        if (known.light < 0) known.light = rubyLight::IsLight(holder_.Values(), definition) ? 1 : 0;
        return known.light == 1;
    }

    // The definition's entities, read once per walk and held for it.
    VALUE EntitiesOf(VALUE definition) {
        Definition& known = DefinitionOf(definition);
        if (known.entities == Qundef) {
            const VALUE entities = RubyCall0(definition, Ids().id_entities);
            held_.emplace_back(new SmartRubyPointer(holder_.Values(), entities));
            known.entities = entities;
        }
        return known.entities;
    }

    void Visit(VALUE element, Frame& frame) {
        const RubyDictionary& d = Ids();
        thea::theaMaterial* parent = frame.parent;
        const bool instance = IsA(element, d.cls_Sketchup_ComponentInstance);
        const VALUE definition = instance ? RubyCall0(element, d.id_definition) : Qnil;
        if (instance && IsLightDefinition(definition)) {
            if (definition_)
                definition_->CollectLight(element, TransformationOf(frame));
            else
                rubyModel::ExportLight(element, TransformationOf(frame), holder_.Owner());
        } else if (instance && definition_) {
            AddInstance(element, definition, frame.placement.m, parent);
        } else if (instance || IsA(element, d.cls_Sketchup_Group)) {
            thea::theaMaterial* own = MaterialOf(element);
            Enter(element, Product(frame.placement.m, PlacedMatrix(element)), Qnil, own ? own : parent, definition);
        } else if (IsA(element, d.cls_Sketchup_Image)) {
            AddImage(element, TransformationOf(frame));
        }
    }

    // The frame's placement as a host transformation, made when first asked.
    VALUE TransformationOf(Frame& frame) {
        if (NIL_P(frame.transformation)) {
            frame.made = std::make_unique<SmartRubyPointer>(holder_.Values(), TransformationValue(frame.placement.m));
            frame.transformation = frame.made->Value();
        }
        return frame.transformation;
    }

    // A group's or instance's own material, or null.
    thea::theaMaterial* MaterialOf(VALUE entity) {
        thea::theaMaterial* own = nullptr;
        Protect([&] {
            int side = 0;
            own = GetFaceMaterial(entity, side);
            return Qnil;
        });
        return own;
    }

    // A group's or instance's own placement matrix.
    static Matrix PlacedMatrix(VALUE element) {
        Matrix placed{};
        Protect([&] {
            placed = RawMatrix(Raw(element, Ids().id_transformation));
            return Qnil;
        });
        return placed;
    }

    void AddInstance(VALUE instance, VALUE definition, const Matrix& m, thea::theaMaterial* parent) {
        int id = 0;
        if (!TryValueToInt(RubyCall0(definition, Ids().id_entityID), id)) return;
        thea::theaMaterial* own = MaterialOf(instance);
        definition_->AddInstance(id, FrameOf(Product(m, PlacedMatrix(instance))), own ? own : parent);
    }

    void AddImage(VALUE image, VALUE transformation) {
        const RubyDictionary& d = Ids();
        const VALUE transformations = d.cls_Geom_Transformation;
        const VALUE upright =
            RubyCall2(transformations, d.id_new, RubyCall0(image, d.id_origin), RubyCall0(image, d.id_normal));
        const VALUE turned =
            RubyCall3(transformations, d.id_new, d.cls_ORIGIN, d.cls_Z_AXIS, RubyCall0(image, d.id_zrotation));
        const VALUE placement = RubyCall1(RubyCall1(transformation, d.id_mul, upright), d.id_mul, turned);
        data::dataModelImage* record = model_.AddImage();
        ResourceCollection* resources = ResourceCollection::Instance();
        record->SetFileName(resources->ExportTexture(image, resources->GetTempFolder()));
        record->frame = ToFrame(placement);
        record->width = Number(RubyCall0(image, d.id_width));
        record->height = Number(RubyCall0(image, d.id_height));
    }

    struct Side {
        thea::theaMaterial* material;
        int side;
    };

    // The material and side of a face of the given own material and side under the
    // parent: back-facing for its back material (side 1), painted by inheritance for
    // the enclosing material (side 2). A group's or instance's material wins over a
    // face's back material.
    static Side FaceSide(thea::theaMaterial* own, int side, thea::theaMaterial* parent) {
        if (!own) return {parent, 2};
        if (side == 1 && !parent->IsDefault()) return {parent, 2};
        return {own, side};
    }

    // The face's mesh appended to `into`, unplaced: points, normals and u v q for each
    // point, and each polygon's first three point numbers. Inside a protected section.
    MeshSpan ReadMesh(VALUE face, bool back, FaceMeshes& into) {
        const RubyDictionary& d = Ids();
        MeshSpan span{into.points.size() / 3, 0, into.polygons.size() / 3, 0};
        VALUE mesh = Raw(face, d.id_mesh, INT2FIX(back ? 6 : 5));
        const VALUE front = back ? Qfalse : Qtrue;
        const long n = NUM2LONG(Raw(mesh, d.id_count_points));
        if (n > 0) {
            // Sized once for the face's points and written in place.
            span.pointCount = static_cast<std::size_t>(n);
            double* point = into.points.Extend(3 * span.pointCount);
            double* normal = into.normals.Extend(3 * span.pointCount);
            float* uvq = into.uvq.Extend(3 * span.pointCount);
            for (long i = 1; i <= n; ++i, point += 3, normal += 3, uvq += 3) {
                const VALUE number = LONG2FIX(i);
                ReadTriple(d, Raw(mesh, d.id_point_at, number), point);
                const VALUE v = Raw(mesh, d.id_normal_at, number);
                if (NIL_P(v))
                    normal[0] = normal[1] = normal[2] = 0;
                else
                    ReadTriple(d, v, normal);
                const VALUE arguments[2] = {number, front};
                const VALUE q = rb_funcallv(mesh, d.id_uv_at, 2, arguments);
                if (NIL_P(q)) {
                    uvq[0] = uvq[1] = 0, uvq[2] = 1;
                } else {
                    double read[3];
                    ReadTriple(d, q, read);
                    for (int k = 0; k < 3; ++k) uvq[k] = static_cast<float>(read[k]);
                }
            }
        }
        const long polygons = NUM2LONG(Raw(mesh, d.id_count_polygons));
        if (polygons > 0) {
            span.polygonCount = static_cast<std::size_t>(polygons);
            std::int32_t* corner = into.polygons.Extend(3 * span.polygonCount);
            for (long j = 1; j <= polygons; ++j, corner += 3) {
                const VALUE polygon = Raw(mesh, d.id_polygon_at, LONG2FIX(j));
                corner[0] = corner[1] = corner[2] = 0;
                if (RB_TYPE_P(polygon, T_ARRAY) && RARRAY_LEN(polygon) >= 3)
                    for (int k = 0; k < 3; ++k) {
                        int index = 0;
                        if (!PointNumber(RARRAY_AREF(polygon, k), index)) {
                            corner[0] = 0;
                            break;
                        }
                        corner[k] = std::abs(index);
                    }
            }
        }
        RB_GC_GUARD(mesh);
        return span;
    }

    // x, y and z of a host point or vector.
    static void ReadTriple(const RubyDictionary& d, VALUE triple, double* xyz) {
        xyz[0] = RawFloat(Raw(triple, d.id_x));
        xyz[1] = RawFloat(Raw(triple, d.id_y));
        xyz[2] = RawFloat(Raw(triple, d.id_z));
    }

    // A polygon's point number as an int, as TryValueToInt reads it; a small Integer,
    // the host's answer, without the call.
    static bool PointNumber(VALUE value, int& out) {
        if (FIXNUM_P(value)) {
            const long number = FIX2LONG(value);
            if (number < INT_MIN || number > INT_MAX) return false;
            out = static_cast<int>(number);
            return true;
        }
        return TryValueToInt(value, out);
    }

    // A face's mesh, placed, into the bucket. The host numbers points from 1 and marks
    // hidden edges negative; a polygon that names a point outside the face's own adds
    // no triangle.
    void Append(data::dataModelMat& bucket, const FaceMeshes& meshes, const MeshSpan& span,
                const PlacementMatrix& matrix, bool back, bool mirrored, bool inherited) {
        const int n = static_cast<int>(span.pointCount);
        const double* points = meshes.points.data() + 3 * span.firstPoint;
        const double* normals = meshes.normals.data() + 3 * span.firstPoint;
        if (!matrix.KeepsDirections(normals, span.pointCount)) {
            normals_.assign(normals, normals + 3 * span.pointCount);
            matrix.Directions(normals_.data(), span.pointCount);
            normals = normals_.data();
        }
        const float sign = back ? -1.f : 1.f;
        std::int32_t last = 0;
        for (int i = 0; i < n; ++i) {
            const Vector p = matrix.Metres(points + 3 * i);
            last = bucket.AddVertex(p[0], p[1], p[2]);
            const double* v = normals + 3 * static_cast<std::size_t>(i);
            bucket.AddNormal(sign * static_cast<float>(v[0]), sign * static_cast<float>(v[1]),
                             sign * static_cast<float>(v[2]));
        }
        const std::int32_t base = n == 0 ? 0 : last - n + 1;
        const std::int32_t* polygons = meshes.polygons.data() + 3 * span.firstPolygon;
        for (std::size_t t = 0; t < span.polygonCount; ++t) {
            const std::int32_t* c = polygons + 3 * t;
            if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) continue;
            const std::int32_t a = c[0] + base - 1, b = c[1] + base - 1, cc = c[2] + base - 1;
            if (mirrored)
                back ? bucket.AddTriangle(a, b, cc) : bucket.AddTriangle(a, cc, b);
            else
                back ? bucket.AddTriangle(b, a, cc) : bucket.AddTriangle(b, cc, a);
        }
        const float* uvqs = meshes.uvq.data() + 3 * span.firstPoint;
        for (int i = 0; i < n; ++i) {
            Vector uvq{uvqs[3 * i], uvqs[3 * i + 1], uvqs[3 * i + 2]};
            if (uvq[2] == 0.f) uvq[2] = 1.f;
            bucket.AddTexCoord(uvq[0] / uvq[2], uvq[1] / -uvq[2], inherited);
        }
    }

    // The entity's own material (side 0) or back material (side 1) as a key of the
    // model, made with its bucket on first meeting; null when it has none. Inside a
    // protected section.
    thea::theaMaterial* GetFaceMaterial(VALUE entity, int& side) {
        const RubyDictionary& d = Ids();
        side = 0;
        const Painted painted = PaintedBy(entity);
        VALUE material = painted.material ? Raw(entity, d.id_material) : Qnil;
        if (NIL_P(material) && painted.back) {
            material = Raw(entity, d.id_back_material);
            side = 1;
        }
        if (NIL_P(material)) return nullptr;
        if (thea::theaMaterial* key = FindModelMaterial(material, side == 1)) return key;
        auto* made = new rubyMaterial(material, library_, holder_.Owner());
        model_.GetOrCreateModelMat(made, side == 1);
        keys_[side == 1 ? 1 : 0].emplace(material, made);
        return made;
    }

    // Which of the material reads an entity answers, asked once per class: every face
    // answers both, and asking each entity costs as much as the read itself. An object
    // with methods of its own (a singleton class) is asked itself.
    struct Painted {
        bool material;
        bool back;
    };
    Painted PaintedBy(VALUE entity) {
        const RubyDictionary& d = Ids();
        const VALUE kind = CLASS_OF(entity);
        const bool shared = !RB_FL_TEST(kind, RUBY_FL_SINGLETON);
        if (shared)
            if (const auto known = painted_.find(kind); known != painted_.end()) return known->second;
        const Painted painted{rb_respond_to(entity, d.id_material) != 0,
                              rb_respond_to(entity, d.id_back_material) != 0};
        if (shared) {
            painted_.emplace(kind, painted);
            held_.emplace_back(new SmartRubyPointer(holder_.Values(), kind));
        }
        return painted;
    }

    // The key of the side's map that stands for the host material: one with the same
    // entityID. The same host object always finds the same key, so each object is
    // looked up among the keys once per walk.
    thea::theaMaterial* FindModelMaterial(VALUE material, bool back) {
        auto& known = keys_[back ? 1 : 0];
        const auto found = known.find(material);
        if (found != known.end()) return found->second;
        thea::theaMaterial* key = SearchModelMaterial(material, back);
        if (!key) return nullptr;
        held_.emplace_back(new SmartRubyPointer(holder_.Values(), material));
        known.emplace(material, key);
        return key;
    }

    thea::theaMaterial* SearchModelMaterial(VALUE material, bool back) {
        const int side = back ? 1 : 0;
        IndexModelMaterials(back);
        if (NIL_P(material)) return nilKeys_[side];
        int id = 0;
        if (!TryValueToInt(RubyCall0(material, Ids().id_entityID), id)) return nullptr;
        const auto found = byEntityId_[side].find(id);
        return found == byEntityId_[side].end() ? nullptr : found->second;
    }

    // The side's buckets made since the last search, by their host material's entityID
    // (the first key of each): each host is asked once per walk, however many it meets.
    void IndexModelMaterials(bool back) {
        const int side = back ? 1 : 0;
        const data::MaterialBuckets& buckets = model_.Buckets(back);
        for (std::size_t& next = indexed_[side]; next < buckets.size(); ++next) {
            // Bucket keys are typed for collected models too, keyed by snapshots: adapters alone name a host.
            auto* key = dynamic_cast<rubyMaterial*>(buckets[next].material.get());
            if (!key) continue;
            const VALUE host = key->HostMaterial();
            int keyId = 0;
            if (NIL_P(host)) {
                if (!nilKeys_[side]) nilKeys_[side] = key;
            } else if (TryValueToInt(RubyCall0(host, Ids().id_entityID), keyId)) {
                byEntityId_[side].emplace(keyId, key);
            }
        }
    }

    thea::theaModel& model_;
    Markable& holder_;
    rubyDefModel* definition_;
    iface::ILibrary* library_;
    bool ignoreLayers_;
    int everyLayerPasses_ = -1;      // not read yet
    std::unordered_set<VALUE> path_; // entity collections being walked
    std::deque<Frame> frames_;       // the same, outermost first
    FaceMeshes scratch_;             // one face's mesh when its collection is not kept
    std::vector<double> normals_;    // one face's normals, placed
    std::unordered_map<VALUE, Met> met_;
    thea::theaMaterial* lastMaterial_ = nullptr;
    bool lastBack_ = false;
    data::dataModelMat* lastBucket_ = nullptr;
    std::unordered_map<thea::theaMaterial*, data::dataModelMat*> buckets_[2];
    // Host materials met, to their keys; each key holds its host material.
    std::unordered_map<VALUE, thea::theaMaterial*> keys_[2];
    std::unordered_map<int, thea::theaMaterial*> byEntityId_[2];
    thea::theaMaterial* nilKeys_[2] = {nullptr, nullptr};
    std::size_t indexed_[2] = {0, 0};            // buckets of each side in byEntityId_ and nilKeys_
    std::unordered_map<VALUE, Painted> painted_; // by class
    std::unordered_map<VALUE, LayerState> layers_;
    VALUE walked_; // the elements arrays of the frames being walked, outermost first
    std::unordered_map<VALUE, Definition> definitions_;
    // Keeps the host values of those tables alive for the walk, so that no other
    // object can take the address of one of them.
    std::vector<std::unique_ptr<SmartRubyPointer>> held_;
};

VALUE TopCollection(VALUE hostModel, bool selectionOnly) {
    return RubyCall0(hostModel, selectionOnly ? Ids().id_selection : Ids().id_entities);
}

// The light-only walk. A light is a group or component instance marked as one: any
// other element (faces above all) is passed over without a host call, as a face or
// image marked as a light has no placement to send it at. The walk does not change the
// model, so a definition's mark and entities are read once per walk, and a collection
// found to hold no light is not walked again: a model's geometry sits mostly in
// components placed many times.
class LightWalk {
public:
    explicit LightWalk(iface::IMarkList* owner) : owner_(owner), held_(rb_ary_new()), walked_(rb_ary_new()) {
        rb_gc_register_address(&held_);
        rb_gc_register_address(&walked_);
    }
    ~LightWalk() {
        rb_gc_unregister_address(&walked_);
        rb_gc_unregister_address(&held_);
    }
    LightWalk(const LightWalk&) = delete;
    LightWalk& operator=(const LightWalk&) = delete;

    // The collections being walked are kept on the heap, not as calls, as in the
    // geometry walk.
    void Along(VALUE entities, VALUE transformation) {
        Enter(entities, transformation);
        while (!frames_.empty())
            if (!Advance(frames_.back())) Leave();
    }

private:
    struct Found {
        bool light = false;   // an element under it is marked as a light
        bool complete = true; // no placement under it was skipped as placing itself
    };

    // A component definition's light mark and entities, read once per walk.
    struct Definition {
        bool marked = false;
        int kind = -1;
        VALUE entities = Qnil;
    };

    // One collection being walked; its values are held in `walked_` meanwhile.
    struct Frame {
        Frame(std::unordered_set<VALUE>& path, VALUE entities, VALUE transformation)
            : entities(entities), transformation(transformation), step(path, entities) {}
        VALUE entities;
        VALUE transformation;
        VALUE all = Qnil;
        long length = 0;
        long next = 0;
        Found found;
        const OnPath step;
    };

    void Enter(VALUE entities, VALUE transformation) {
        Frame& frame = frames_.emplace_back(path_, entities, transformation);
        if (!frame.step.Entered() || NIL_P(entities)) {
            const Found found{false, frame.step.Entered()};
            frames_.pop_back();
            Tell(found);
            return;
        }
        rb_ary_push(walked_, entities);
        rb_ary_push(walked_, transformation);
        frame.all = ElementsOf(entities, frame.length);
        rb_ary_push(walked_, frame.all);
    }

    // The frame's next group or instance: a light is sent, any other placement is
    // walked in a frame of its own above this one. False once there is none.
    bool Advance(Frame& frame) {
        const RubyDictionary& d = Ids();
        while (frame.next < frame.length) {
            const VALUE element = ElementAt(frame.entities, frame.all, frame.next++);
            const bool group = IsA(element, d.cls_Sketchup_Group);
            if (!group && !IsA(element, d.cls_Sketchup_ComponentInstance)) continue;
            int kind = -1;
            VALUE inner = Qnil;
            if (group) {
                if (!ReadLightKind(element, kind)) kind = -1;
            } else {
                const Definition& definition = DefinitionOf(element);
                kind = definition.marked ? definition.kind : -1;
                inner = definition.entities;
            }
            if (kind >= 0) {
                frame.found.light = true;
                rubyModel::ExportLight(element, frame.transformation, owner_);
                continue;
            }
            if (group) inner = RubyCall0(element, d.id_entities);
            if (dark_.count(inner)) continue;
            Enter(inner, Times(frame.transformation, element));
            return true;
        }
        return false;
    }

    void Leave() {
        const Found found = frames_.back().found;
        const VALUE entities = frames_.back().entities;
        if (!found.light && found.complete && dark_.insert(entities).second) rb_ary_push(held_, entities);
        frames_.pop_back();
        for (int k = 0; k < 3; ++k) rb_ary_pop(walked_);
        Tell(found);
    }

    // What was found below the innermost frame, told to it.
    void Tell(const Found& below) {
        if (frames_.empty()) return;
        Found& found = frames_.back().found;
        found.light = found.light || below.light;
        found.complete = found.complete && below.complete;
    }

    const Definition& DefinitionOf(VALUE instance) {
        const RubyDictionary& d = Ids();
        const VALUE definition = RubyCall0(instance, d.id_definition);
        const auto [at, first] = definitions_.try_emplace(definition);
        if (first) {
            rb_ary_push(held_, definition);
            at->second.marked = ReadLightKind(instance, at->second.kind);
            at->second.entities = RubyCall0(definition, d.id_entities);
            rb_ary_push(held_, at->second.entities);
        }
        return at->second;
    }

    iface::IMarkList* owner_;
    std::unordered_set<VALUE> path_;
    std::deque<Frame> frames_; // the collections being walked, outermost first
    VALUE held_;               // the host values of the tables below, for the walk
    VALUE walked_;             // the host values of the frames
    std::unordered_set<VALUE> dark_;
    std::unordered_map<VALUE, Definition> definitions_;
};

// The first instance of the definition that is no group and is visible, or nil.
VALUE FirstVisibleInstance(VALUE definition) {
    const RubyDictionary& d = Ids();
    int count = 0;
    if (!TryValueToInt(RubyCall0(definition, d.id_count_instances), count) || count == 0) return Qnil;
    const VALUE instances = RubyCall0(definition, d.id_instances);
    if (!RB_TYPE_P(instances, T_ARRAY)) return Qnil;
    for (long i = 0; i < RARRAY_LEN(instances); ++i) {
        const VALUE instance = rb_ary_entry(instances, i);
        if (IsA(instance, d.cls_Sketchup_Group)) continue;
        if (RubyCall0(instance, d.id_visible_p) == Qtrue) return instance;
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

bool rubyModel::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library) {
    const bool filled = Walk(*this, *this, nullptr, library, false).Fill(container, transformation, parent);
    GiveBackRoom();
    return filled;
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
    LightWalk(owner).Along(entities, transformation);
}

bool rubyDefModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, false), Identity(), Plain(Owner()).get(), library, false);
}

bool rubyDefModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(TopCollection(hostModel, true), Identity(), Plain(Owner()).get(), library, false);
}

bool rubyDefModel::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library,
                        bool ignoreLayers) {
    const bool filled = Walk(*this, *this, this, library, ignoreLayers).Fill(container, transformation, parent);
    GiveBackRoom();
    return filled;
}

thea::DefinitionModels rubyDefModel::CollectDefinitions(VALUE hostModel, iface::ILibrary* library) {
    thea::DefinitionModels result;
    const reference_pointer<rubyMaterial> plain = Plain(Owner());
    const RubyDictionary& d = Ids();
    const VALUE definitions = RubyCall0(hostModel, d.id_definitions);
    int length = 0;
    if (!TryValueToInt(RubyCall0(definitions, d.id_length), length)) return result;
    for (int i = 0; i < length; ++i) {
        const VALUE definition = RubyCall1(definitions, d.id_aref, INT2FIX(i));
        if (NIL_P(definition) || NIL_P(FirstVisibleInstance(definition))) continue;
        reference_pointer<rubyDefModel> model(new rubyDefModel(Owner()));
        int id = 0;
        if (!TryValueToInt(RubyCall0(definition, d.id_entityID), id)) continue;
        model->definitionId = id;
        model->name = SanitizeXmlText(RubyStringBytes(RubyCall0(definition, d.id_name)));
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
