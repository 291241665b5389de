#pragma once
// What the walk keeps of a collection it meets again (a component placed again, a group
// inside one): the elements that passed the visibility test, in order, each face with
// its mesh in the collection's own coordinates. The walk does not change the model, so
// the host would answer the same: every further placement is made from what was kept,
// without asking the host but for its groups, instances and images and a face wanted on
// the other side than it was read.

#include "FaceMeshes.h"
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

struct KeptCollection {
    struct Element {
        VALUE value;
        int face; // index into faces, or -1 for a group, instance or image
    };
    std::vector<Element> elements;
    std::vector<KeptFace> faces;
    FaceMeshes meshes;

    // A group, instance or image kept.
    void KeepElement(VALUE value) { elements.push_back({value, -1}); }
    // A face kept with the mesh read into `meshes`.
    void KeepFace(VALUE value, const KeptFace& face) {
        elements.push_back({value, static_cast<int>(faces.size())});
        faces.push_back(face);
    }

    // Without the room its lists grew into (a number list in a mapping of its own gives
    // back whole pages; a smaller one keeps its block): a kept collection lives as long
    // as the walk, beside the buckets as they grow.
    static std::unique_ptr<KeptCollection> Trimmed(std::unique_ptr<KeptCollection> kept);
};

} // namespace orvelle::ruby::walk
