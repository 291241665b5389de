#pragma once
// What the walk keeps of a collection it meets again (a component placed again, a group
// inside one): the elements that passed the visibility test, in order, each face with
// its mesh in the collection's own coordinates. The walk does not change the model, so
// the host would answer the same: every further placement is made from what was kept,
// without asking the host but for its lights and images and a face wanted on the other
// side than it was read: a group or instance placed in it is kept with its material,
// matrix and collection.

#include "FaceMeshes.h"
#include "PlacementMatrix.h"
#include "theaMaterial.h"

#include <ruby.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace orvelle::ruby::walk {

// A face of a kept collection: its own material and side (as the face's material is
// read), which side its mesh was read for, and where that mesh is. Faces next to each
// other in the collection, of the same material and side read for the same side, land in
// the same bucket one after the other at every placement: once kept, such a run is placed
// as one face, from its first, whose `run` counts the run's faces and whose `together`
// spans them all (the others' `run` is 0). `opens` names the segment a face is the first
// of.
struct KeptFace {
    thea::theaMaterial* own;
    int side;
    bool back;
    MeshSpan mesh;
    std::size_t run = 1;
    MeshSpan together = mesh;
    int opens = -1;
};

// The faces of a segment (the faces between two groups or instances of a collection) of
// one own material and side read for one side, their runs one after the other in walk
// order: where no two batches of a segment share a bucket, each bucket receives them in
// the same order as face by face, so a placement writes a batch as one face.
struct KeptBatch {
    thea::theaMaterial* own;
    int side;
    bool back;
    MeshSpan mesh;
};

struct KeptSegment {
    std::size_t firstBatch = 0, batches = 0;
};

// A group or instance of a kept collection whose collection the walk enters: its own
// material, its matrix and the collection it places, as they were read at its first
// placement.
struct KeptPlacement {
    thea::theaMaterial* own;
    Matrix placed;
    VALUE collection;
};

struct KeptCollection {
    struct Element {
        VALUE value;
        int face;      // index into faces, or -1
        int placement; // index into placements, or -1 for a face, a light, an image
    };
    std::vector<Element> elements;
    std::vector<KeptFace> faces;
    std::vector<KeptPlacement> placements;
    std::vector<KeptBatch> batches;
    std::vector<KeptSegment> segments;
    FaceMeshes meshes;
    // Nothing but faces: no light, image, group or instance.
    bool facesOnly = false;

    // An instance of a light or an image kept: its further placements ask the host again.
    void KeepElement(VALUE value) { elements.push_back({value, -1, -1}); }
    // A face kept with the mesh read into `meshes`.
    void KeepFace(VALUE value, const KeptFace& face) {
        elements.push_back({value, static_cast<int>(faces.size()), -1});
        faces.push_back(face);
    }
    void KeepPlacement(VALUE value, const KeptPlacement& placement) {
        elements.push_back({value, -1, static_cast<int>(placements.size())});
        placements.push_back(placement);
    }

    // Without the room its lists grew into (a number list in a mapping of its own gives
    // back whole pages; a smaller one keeps its block): a kept collection lives as long
    // as the walk, beside the buckets as they grow. Its runs of faces joined and laid out
    // batch by batch, as the placements after it read them: each run's polygons numbered
    // from its batch's first point, a polygon that named a point outside its own face
    // left out.
    static std::unique_ptr<KeptCollection> Trimmed(std::unique_ptr<KeptCollection> kept);

private:
    void JoinRuns();
    void LayOutBatches();
    std::size_t BatchOf(const KeptFace& face);
    void Lay(KeptBatch& batch, const std::vector<KeptFace*>& runs, FaceMeshes& into) const;
};

} // namespace orvelle::ruby::walk
