/*
 * Loads a file of models as a library and copies parts of one model's node onto another. Open
 * fills the models first and gives up on a failed load, then names the library after its file.
 * Find scans those models by node name, and CopyAppearance swaps cloned children of the source
 * node into the target node.
 */
#include "MaterialLibrary.h"

#include "SceneFile.h"

namespace kt {

std::unique_ptr<MaterialLibrary> MaterialLibrary::Open(const std::string& path) {
    auto library = std::make_unique<MaterialLibrary>();
    if (!SceneFile::LoadModels(path, library->models)) return nullptr;
    std::size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension is dropped, so "/libs/glass.mat" gives "glass"; a file name with no
    // dot is kept whole, because rfind's npos takes the rest.
    library->name = file.substr(0, file.rfind('.'));
    library->path = path;
    return library;
}

// A linear scan, so with two models of one name the earlier index is returned.
int MaterialLibrary::Find(const std::string& modelName) const {
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i]->node->Name() == modelName) return static_cast<int>(i);
    return -1;
}

void CopyAppearance(const Model& from, Model& to, int flags) {
    // The children a model's look is made of; "Surface" (the shape) stays.
    static const char* const kAppearance[] = {"Material", "Emittance"};
    for (const char* name : kAppearance) {
        // Unless flags is 1, only "Material" is copied; a child the source lacks leaves the
        // target's own in place.
        if (flags != 1 && std::string(name) != "Material") continue;
        if (Node* source = from.node->Child(name)) to.node->ReplaceChild(name, source->Clone());
    }
    if (flags != 1) return;
    // Modifiers and interiors are named after their kind: replace by role.
    for (const auto& child : from.node->Children()) {
        std::string role = child->Kind().role;
        if (role != "Intersection Modifier" && role != "Acceptance Modifier" && role != "Interior") continue;
        // Only the first target child of that role is replaced, and a role the target has no child
        // for is not added.
        for (const auto& target : to.node->Children())
            if (target->Kind().role == role) {
                to.node->ReplaceChild(target->Name(), child->Clone());
                break;
            }
    }
}

} // namespace kt
