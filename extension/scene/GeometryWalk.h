#pragma once
// The geometry walk: turns the open host model into the records of one export, flat
// (every face in world coordinates, one bucket per material) or instanced (each
// component definition once in its own coordinates, placed by instances), and sends or
// collects the model's lights.
//
// A million-triangle model means millions of host calls, so the walk reads the host as a
// lean script would (WalkReads.h): layer and light attributes looked up once per layer
// and definition, host materials matched to their keys once (FaceMaterials), each
// placement's matrix read once and applied here (PlacementMatrix), and one protected
// section per face from its visibility test to its last point rather than one per call.
// A collection met a second time is kept as read, its groups' and instances' matrices
// too, and each further placement is made from what was kept (KeptCollection). A host error travels to the caller as RubyError.

#include "BucketWriter.h"
#include "CollectionStack.h"
#include "FaceMaterials.h"
#include "FaceMeshes.h"
#include "HeldValues.h"
#include "ILibrary.h"
#include "theaMaterial.h"
#include "KeptCollection.h"
#include "Markable.h"
#include "PlacementMatrix.h"
#include "SmartRubyPointer.h"
#include "ValueIndex.h"
#include "VisibilityTest.h"
#include "reference_data.h"
#include "theaModel.h"

#include <ruby.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

namespace orvelle::thea {
class theaDefModel;
}

namespace orvelle::ruby {
class rubyMaterial;
}

namespace orvelle::ruby::walk {

// One walk over host entities into one model: the flat walk when `definition` is null,
// else the definition walk into that model.
class GeometryWalk {
public:
    // `adapters`, when given, keys the model's new materials by adapters shared with the
    // export's other walks.
    GeometryWalk(thea::theaModel& model, Markable& holder, thea::theaDefModel* definition, iface::ILibrary* library,
                 bool ignoreLayers, MaterialAdapters* adapters = nullptr);
    GeometryWalk(const GeometryWalk&) = delete;
    GeometryWalk& operator=(const GeometryWalk&) = delete;

    // Walks the container and everything placed in it; false only for a nil container.
    bool Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent);

    // The entities of the host model, or its selection.
    static VALUE TopCollection(VALUE hostModel, bool selectionOnly);
    // The default material of a walk: over nil, with no library.
    static reference_pointer<rubyMaterial> PlainMaterial(iface::IMarkList* owner);

private:
    // The parent transformation of a collection's elements, composed here from the
    // placements' matrices; how it applies to points is worked out when the first face
    // needs it.
    struct Placement {
        Matrix m;
        std::optional<PlacementMatrix> matrix;
        bool mirrored = false;
    };

    // How often a collection was entered in this walk, and what is kept of it.
    struct Met {
        int visits = 0;
        std::unique_ptr<KeptCollection> kept;
    };

    // One collection being walked: its elements as read (or as kept, when `replaying`)
    // and how far the walk has come through them. The values it names are held for as
    // long as it is walked: the collection for the whole walk (Meet), the transformation
    // by the caller or in `made`, the elements array by the stack.
    struct Frame {
        Frame(VALUE collection, const Matrix& m, VALUE transformation, thea::theaMaterial* parent)
            : collection(collection),
              transformation(transformation),
              placement{m, std::nullopt, false},
              parent(parent) {}

        VALUE collection;
        // The placement as a host transformation, nil until a light, image or instance
        // asks for it.
        VALUE transformation;
        std::unique_ptr<SmartRubyPointer> made;
        long elements = -1; // where the stack holds them
        Placement placement;
        thea::theaMaterial* parent;
        Met* met = nullptr;
        const KeptCollection* replaying = nullptr;
        // Met a second time, the collection is kept for the placements after it.
        std::unique_ptr<KeptCollection> keeping;
        std::size_t length = 0;
        std::size_t next = 0;
        // The replayed segment's faces were placed batch by batch.
        bool batched = false;
    };
    friend class CollectionStack<Frame>;

    // What the walk reads of a component definition, once per walk: whether it has any
    // "Light_GUID", and its entities once an instance is walked into.
    struct Definition {
        int light = -1; // not read yet
        VALUE entities = Qundef;
    };

    struct Side {
        thea::theaMaterial* material;
        int side;
    };

    void Enter(VALUE container, const Matrix& m, VALUE transformation, thea::theaMaterial* parent,
               VALUE definition = Qnil);
    void Walk(VALUE collection, const Matrix& m, VALUE transformation, thea::theaMaterial* parent);
    bool Advance(Frame& frame);
    void Leave(Frame& frame);
    Met& Meet(VALUE collection);
    void PlaceFaces(Placement& placement);
    void Step(VALUE element, Frame& frame);
    void Replay(const KeptCollection& kept, std::size_t i, Frame& frame);
    void PlaceKeptFaces(const KeptCollection& kept, const Matrix& m, thea::theaMaterial* parent);
    void ReplayFace(const KeptCollection& kept, const KeptCollection::Element& element, thea::theaMaterial* parent,
                    const Placement& placement);
    bool PlaceBatches(const KeptCollection& kept, const KeptSegment& segment, thea::theaMaterial* parent,
                      const Placement& placement);
    void AddFace(thea::theaMaterial* own, int side, thea::theaMaterial* parent, const FaceMeshes& meshes,
                 const MeshSpan& span, const Placement& placement);
    void Visit(VALUE element, Frame& frame, KeptCollection* keeping);
    void Place(const KeptPlacement& placement, Frame& frame);
    VALUE TransformationOf(Frame& frame);
    thea::theaMaterial* MaterialOf(VALUE entity);
    static Matrix PlacedMatrix(VALUE element);
    void AddInstance(VALUE instance, VALUE definition, const Matrix& m, thea::theaMaterial* parent);
    void AddImage(VALUE image, VALUE transformation);
    static Side FaceSide(thea::theaMaterial* own, int side, thea::theaMaterial* parent);
    Definition& DefinitionOf(VALUE definition);
    bool IsLightDefinition(VALUE definition);
    VALUE EntitiesOf(VALUE definition);
    void Hold(VALUE value) { held_.Hold(value); }

    thea::theaModel& model_;
    Markable& holder_;
    thea::theaDefModel* definition_;
    VisibilityTest visibility_;
    FaceMaterials materials_;
    BucketWriter writer_;
    CollectionStack<Frame> stack_;
    FaceMeshes scratch_; // one face's mesh when its collection is not kept
    // Keeps the host values of the tables below alive (and where they are) for the
    // walk, so that no other object can take the address of one of them.
    HeldValues held_;
    // Each collection and definition met, numbered by the index, kept in the list at
    // its number (a deque: what a frame points to stays where it is).
    ValueIndex collections_;
    std::deque<Met> met_;
    ValueIndex definitionNumbers_;
    std::deque<Definition> definitions_;
};

} // namespace orvelle::ruby::walk
