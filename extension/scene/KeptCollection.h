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

#include <memory>
#include <vector>

namespace orvelle::ruby::walk {

// A face of a kept collection: its own material and side (as the face's material is
// read), which side its mesh was read for, and where that mesh is.
struct KeptFace {
    thea::theaMaterial* own;
    int side;
    bool back;
    MeshSpan mesh;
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
    FaceMeshes meshes;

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
    // as the walk, beside the buckets as they grow.
    static std::unique_ptr<KeptCollection> Trimmed(std::unique_ptr<KeptCollection> kept);
};

} // namespace orvelle::ruby::walk
