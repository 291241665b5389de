#include "GeometryWalk.h"

#include "PlacedLight.h"
#include "RubyCalls.h"
#include "ResourceCollection.h"
#include "WalkReads.h"
#include "dataModelImage.h"
#include "rubyLight.h"
#include "rubyMaterial.h"
#include "theaDefModel.h"

#include <algorithm>

namespace orvelle::ruby::walk {

GeometryWalk::GeometryWalk(thea::theaModel& model, Markable& holder, thea::theaDefModel* definition,
                           iface::ILibrary* library, bool ignoreLayers, MaterialAdapters* adapters)
    : model_(model),
      holder_(holder),
      definition_(definition),
      visibility_(holder, definition && ignoreLayers),
      materials_(model, holder, library, adapters),
      writer_(model),
      held_(holder.Owner()) {}

bool GeometryWalk::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent) {
    if (NIL_P(container)) return false;
    Matrix m{};
    Protect([&] {
        m = RawMatrix(transformation);
        return Qnil;
    });
    Enter(container, m, transformation, parent);
    stack_.Run(*this);
    return true;
}

VALUE GeometryWalk::TopCollection(VALUE hostModel, bool selectionOnly) {
    return RubyCall0(hostModel, selectionOnly ? Ids().id_selection : Ids().id_entities);
}

reference_pointer<rubyMaterial> GeometryWalk::PlainMaterial(iface::IMarkList* owner) {
    return new rubyMaterial(Qnil, nullptr, owner);
}

// Starts walking the container's collection, unless the definition walk places it as an
// instance or it is being walked already.
// `definition`: an instance's definition when the caller has asked for it already.
void GeometryWalk::Enter(VALUE container, const Matrix& m, VALUE transformation, thea::theaMaterial* parent,
                         VALUE definition) {
    const RubyDictionary& d = Ids();
    VALUE collection = container;
    if (IsA(container, d.cls_Sketchup_ComponentInstance)) {
        if (definition_) return;
        collection = EntitiesOf(NIL_P(definition) ? RubyCall0(container, d.id_definition) : definition);
    } else if (IsA(container, d.cls_Sketchup_Group) || IsA(container, d.cls_Sketchup_ComponentDefinition)) {
        collection = RubyCall0(container, d.id_entities);
    }
    Walk(collection, m, transformation, parent);
}

// Starts walking the collection, unless it is being walked already. A kept collection of
// faces alone is placed at once, without a frame: it places nothing, so it cannot be
// one being walked.
void GeometryWalk::Walk(VALUE collection, const Matrix& m, VALUE transformation, thea::theaMaterial* parent) {
    Met& met = Meet(collection);
    if (met.kept && met.kept->facesOnly) {
        PlaceKeptFaces(*met.kept, m, parent);
        return;
    }
    Frame* frame = stack_.Enter(collection, collection, m, transformation, parent);
    if (!frame) {
        --met.visits;
        return;
    }
    frame->met = &met;
    if (frame->met->kept) {
        frame->replaying = frame->met->kept.get();
        frame->length = frame->replaying->elements.size();
        return;
    }
    long length = 0;
    const VALUE elements = ElementsOf(collection, length);
    frame->length = static_cast<std::size_t>(std::max(length, 0L));
    frame->elements = stack_.Hold(elements);
    // Kept elements are held through the array that lists them.
    if (frame->met->visits == 2 && !NIL_P(elements)) {
        frame->keeping = std::make_unique<KeptCollection>();
        Hold(elements);
    }
}

// The frame's next element; false once there is none. A group or instance met starts a
// frame of its own above this one.
bool GeometryWalk::Advance(Frame& frame) {
    if (frame.next >= frame.length) return false;
    const std::size_t i = frame.next++;
    if (frame.replaying) {
        Replay(*frame.replaying, i, frame);
        return true;
    }
    const VALUE element = ElementAt(frame.collection, stack_.Held(frame.elements), static_cast<long>(i));
    if (!NIL_P(element)) Step(element, frame);
    return true;
}

void GeometryWalk::Leave(Frame& frame) {
    if (frame.keeping) frame.met->kept = KeptCollection::Trimmed(std::move(frame.keeping));
}

// Counts a visit. A collection met is held for the walk: a collected one's address could
// otherwise come back as another collection's.
GeometryWalk::Met& GeometryWalk::Meet(VALUE collection) {
    const ValueIndex::Entry entry = collections_.Insert(collection);
    if (entry.first) {
        Hold(collection);
        met_.emplace_back();
    }
    Met& met = met_[entry.number];
    ++met.visits;
    return met;
}

void GeometryWalk::PlaceFaces(Placement& placement) {
    if (placement.matrix) return;
    placement.matrix.emplace(placement.m);
    placement.mirrored = !definition_ && placement.matrix->Mirrors();
}

// One element. A face, by far the commonest, is read in one protected section from its
// visibility test to its last point.
void GeometryWalk::Step(VALUE element, Frame& frame) {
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
        if (!visibility_.Passes(element)) return Qnil;
        passes = true;
        if (!IsA(element, Ids().cls_Sketchup_Face)) return Qnil;
        face = true;
        PlaceFaces(placement);
        own = materials_.Of(element, side);
        back = FaceSide(own, side, parent).side == 1;
        span = into.Read(element, back);
        return Qnil;
    });
    if (!passes) return;
    if (!face) {
        Visit(element, frame, keeping);
        return;
    }
    if (keeping) keeping->KeepFace(element, {own, side, back, span});
    AddFace(own, side, parent, into, span, placement);
}

// An element of a further placement of a kept collection, without host calls but for
// its lights and images and a face wanted on the other side than it was read.
void GeometryWalk::Replay(const KeptCollection& kept, std::size_t i, Frame& frame) {
    const KeptCollection::Element& element = kept.elements[i];
    if (element.placement >= 0) {
        Place(kept.placements[static_cast<std::size_t>(element.placement)], frame);
        return;
    }
    if (element.face < 0) {
        Visit(element.value, frame, nullptr);
        return;
    }
    const KeptFace& face = kept.faces[static_cast<std::size_t>(element.face)];
    if (face.opens >= 0) {
        PlaceFaces(frame.placement);
        frame.batched =
            PlaceBatches(kept, kept.segments[static_cast<std::size_t>(face.opens)], frame.parent, frame.placement);
    }
    if (!frame.batched) ReplayFace(kept, element, frame.parent, frame.placement);
}

// Every face of a kept collection that holds nothing else, placed.
void GeometryWalk::PlaceKeptFaces(const KeptCollection& kept, const Matrix& m, thea::theaMaterial* parent) {
    if (kept.segments.empty()) return;
    Placement placement{m, std::nullopt, false};
    PlaceFaces(placement);
    if (PlaceBatches(kept, kept.segments.front(), parent, placement)) return;
    for (const KeptCollection::Element& element : kept.elements) ReplayFace(kept, element, parent, placement);
}

// A kept face placed on its own. A run's faces all go as its first goes: placed together
// with it, or each read again.
void GeometryWalk::ReplayFace(const KeptCollection& kept, const KeptCollection::Element& element,
                              thea::theaMaterial* parent, const Placement& placement) {
    const KeptFace& face = kept.faces[static_cast<std::size_t>(element.face)];
    const bool back = FaceSide(face.own, face.side, parent).side == 1;
    if (back == face.back) {
        if (face.run > 0) AddFace(face.own, face.side, parent, kept.meshes, face.together, placement);
        return;
    }
    MeshSpan span;
    Protect([&] {
        scratch_.Clear();
        span = scratch_.Read(element.value, back);
        return Qnil;
    });
    AddFace(face.own, face.side, parent, scratch_, span, placement);
}

// The segment's faces placed batch by batch, unless under this parent a batch's faces are
// wanted on the other side than they were read, or two batches share a bucket: those go
// face by face. Batches of their own material cannot share one (a bucket is a material
// and side); those the parent's material takes, painted or inherited, can.
bool GeometryWalk::PlaceBatches(const KeptCollection& kept, const KeptSegment& segment, thea::theaMaterial* parent,
                                const Placement& placement) {
    const KeptBatch* batches = kept.batches.data() + segment.firstBatch;
    int parents[2] = {0, 0};
    for (std::size_t b = 0; b < segment.batches; ++b) {
        const Side chosen = FaceSide(batches[b].own, batches[b].side, parent);
        const bool back = chosen.side == 1;
        if (back != batches[b].back || (chosen.material == parent && ++parents[back ? 1 : 0] > 1)) return false;
    }
    for (std::size_t b = 0; b < segment.batches; ++b)
        AddFace(batches[b].own, batches[b].side, parent, kept.meshes, batches[b].mesh, placement);
    return true;
}

void GeometryWalk::AddFace(thea::theaMaterial* own, int side, thea::theaMaterial* parent, const FaceMeshes& meshes,
                           const MeshSpan& span, const Placement& placement) {
    const Side chosen = FaceSide(own, side, parent);
    writer_.Append(chosen.material, chosen.side == 1, meshes, span, *placement.matrix, placement.mirrored,
                   chosen.side == 2);
}

// A group, instance or image; what of it a further placement of its collection needs
// is kept into `keeping` when given.
void GeometryWalk::Visit(VALUE element, Frame& frame, KeptCollection* keeping) {
    const RubyDictionary& d = Ids();
    thea::theaMaterial* parent = frame.parent;
    const bool instance = IsA(element, d.cls_Sketchup_ComponentInstance);
    const VALUE definition = instance ? RubyCall0(element, d.id_definition) : Qnil;
    const bool placed = (instance && !IsLightDefinition(definition) && !definition_) ||
                        (!instance && IsA(element, d.cls_Sketchup_Group));
    if (placed) {
        thea::theaMaterial* own = MaterialOf(element);
        const Matrix matrix = PlacedMatrix(element);
        const KeptPlacement read{own, matrix, instance ? EntitiesOf(definition) : RubyCall0(element, d.id_entities)};
        if (keeping) {
            Hold(read.collection);
            keeping->KeepPlacement(element, read);
        }
        Place(read, frame);
        return;
    }
    if (keeping) keeping->KeepElement(element);
    if (instance && IsLightDefinition(definition)) {
        if (definition_)
            CollectPlacedLight(element, TransformationOf(frame), *definition_, holder_.Owner());
        else
            ExportPlacedLight(element, TransformationOf(frame), holder_.Owner());
    } else if (instance && definition_) {
        AddInstance(element, definition, frame.placement.m, parent);
    } else if (IsA(element, d.cls_Sketchup_Image)) {
        AddImage(element, TransformationOf(frame));
    }
}

// A group's or instance's collection walked in its place, under its material.
void GeometryWalk::Place(const KeptPlacement& placement, Frame& frame) {
    Walk(placement.collection, Product(frame.placement.m, placement.placed), Qnil,
         placement.own ? placement.own : frame.parent);
}

// The frame's placement as a host transformation, made when first asked.
VALUE GeometryWalk::TransformationOf(Frame& frame) {
    if (NIL_P(frame.transformation)) {
        frame.made = std::make_unique<SmartRubyPointer>(holder_.Values(), TransformationValue(frame.placement.m));
        frame.transformation = frame.made->Value();
    }
    return frame.transformation;
}

// A group's or instance's own material, or null.
thea::theaMaterial* GeometryWalk::MaterialOf(VALUE entity) {
    thea::theaMaterial* own = nullptr;
    Protect([&] {
        int side = 0;
        own = materials_.Of(entity, side);
        return Qnil;
    });
    return own;
}

// A group's or instance's own placement matrix.
Matrix GeometryWalk::PlacedMatrix(VALUE element) {
    Matrix placed{};
    Protect([&] {
        placed = RawMatrix(Raw(element, Ids().id_transformation));
        return Qnil;
    });
    return placed;
}

void GeometryWalk::AddInstance(VALUE instance, VALUE definition, const Matrix& m, thea::theaMaterial* parent) {
    int id = 0;
    if (!TryValueToInt(RubyCall0(definition, Ids().id_entityID), id)) return;
    thea::theaMaterial* own = MaterialOf(instance);
    definition_->AddInstance(id, FrameOf(Product(m, PlacedMatrix(instance))), own ? own : parent);
}

void GeometryWalk::AddImage(VALUE image, VALUE transformation) {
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

// The material and side of a face of the given own material and side under the parent:
// back-facing for its back material (side 1), painted by inheritance for the enclosing
// material (side 2). A group's or instance's material wins over a face's back material.
GeometryWalk::Side GeometryWalk::FaceSide(thea::theaMaterial* own, int side, thea::theaMaterial* parent) {
    if (!own) return {parent, 2};
    if (side == 1 && !parent->IsDefault()) return {parent, 2};
    return {own, side};
}

// The definition's entry, held for the walk.
GeometryWalk::Definition& GeometryWalk::DefinitionOf(VALUE definition) {
    const ValueIndex::Entry entry = definitionNumbers_.Insert(definition);
    if (entry.first) {
        Hold(definition);
        definitions_.emplace_back();
    }
    return definitions_[entry.number];
}

bool GeometryWalk::IsLightDefinition(VALUE definition) {
    Definition& known = DefinitionOf(definition);
    if (known.light < 0) known.light = rubyLight::IsLight(holder_.Values(), definition) ? 1 : 0;
    return known.light == 1;
}

// The definition's entities, read once per walk and held for it.
VALUE GeometryWalk::EntitiesOf(VALUE definition) {
    Definition& known = DefinitionOf(definition);
    if (known.entities == Qundef) {
        const VALUE entities = RubyCall0(definition, Ids().id_entities);
        Hold(entities);
        known.entities = entities;
    }
    return known.entities;
}

} // namespace orvelle::ruby::walk
