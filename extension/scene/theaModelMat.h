#pragma once
// A mesh bucket that knows how to become an engine model.

#include "dataModelMat.h"

#include <string>

namespace orvelle::thea {

class theaModelMat : public data::dataModelMat {
public:
    // Adds an engine model of that name holding the bucket's triangle mesh; answers its
    // index, -1 for a bucket without triangles or one whose indices leave its vertex
    // list, and the engine's negative answer when it refuses the model. Texture
    // coordinates painted by inheritance are divided by the texture size; mirrored
    // reverses the winding of every triangle, turning the bucket's own triangles over
    // (a later plain upload turns them back). Handed over, the bucket frees each list
    // as soon as the engine holds its copy, and is empty afterwards.
    int Upload(const std::string& name, float textureWidth, float textureHeight, bool mirrored, bool handOver = false);

    int EngineIndex() const { return engineIndex_; }

private:
    bool IndicesInRange() const;

    int engineIndex_ = -1;
};

} // namespace orvelle::thea
