// The engine's files, all in one XML grammar of "Object" and "Parameter"
// elements (documented in platform/engine/FORMATS.md): scene files (".xml",
// or zipped ".kzx"), render-settings presets and material libraries.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Scene.h"
#include "XmlElement.h"

namespace kt {

class SceneFile {
public:
    static bool Save(const Scene& scene, const std::string& path);
    static std::unique_ptr<Scene> Load(const std::string& path);
    // Replaces the scene's ray tracers, estimators and filters; unchanged on
    // failure, when `why` (if given) holds the reason where the file's markup
    // was refused.
    static bool LoadRenderSettings(Scene& scene, const std::string& path, std::string* why = nullptr);
    // The models of a material library file; empty with false on failure.
    static bool LoadModels(const std::string& path, std::vector<std::unique_ptr<Model>>& models);

    static std::unique_ptr<XmlElement> ObjectToXml(const Node& node);
    static std::unique_ptr<Node> ObjectFromXml(const XmlElement& element);
    static std::unique_ptr<XmlElement> ModelToXml(const Model& model);
    static std::unique_ptr<Model> ModelFromXml(const XmlElement& element);

    // Whole-file text, unzipping ".kzx" (first ".xml" entry, names reduced to base names).
    static bool ReadDocument(const std::string& path, std::string& text);
    // Replaces the file as a whole (the earlier file stays whole on failure);
    // a failure is logged with its reason and left in errno.
    static bool WriteDocument(const std::string& path, const std::string& text);
};

} // namespace kt
