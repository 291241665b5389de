// A material library opened in the engine: named models whose appearance can
// be copied onto scene models. Known to the engine by its file's base name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Scene.h"

namespace kt {

struct MaterialLibrary {
    std::string name;
    std::string path;
    std::vector<std::unique_ptr<Model>> models;

    static std::unique_ptr<MaterialLibrary> Open(const std::string& path);
    int Find(const std::string& modelName) const;
};

// Copies material (and with flags 1 also emittance, modifiers and interior).
void CopyAppearance(const Model& from, Model& to, int flags);

} // namespace kt
