// The one engine of the process: its scene, open material libraries and
// renderer, behind one mutex (the completion callback runs on another thread).
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MaterialLibrary.h"
#include "Renderer.h"
#include "Scene.h"
#include "TexturePluginSet.h"

namespace kt {

struct Engine {
    static Engine& Instance();

    // Reads "Kerkythea.ini" (format in platform/engine/FORMATS.md).
    bool ReadInitFile(const std::string& path);
    // Scene commands: "Save <file>".
    bool SceneCommand(const std::string& message);
    // A handle is valid only while it names a live scene or library model.
    Model* FromHandle(KSDK_Handle handle) const;
    // The texture plug-ins of the folder the engine library lies in, loaded on
    // first need; ReleasePlugins lets them go (each library closes once its
    // last texture object is gone).
    std::shared_ptr<const TexturePluginSet> Plugins();
    void ReleasePlugins() { plugins_.reset(); }

    std::recursive_mutex mutex;
    bool initialised = false;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Default");
    std::vector<std::unique_ptr<MaterialLibrary>> libraries;
    // Before the renderer, so a render still running at exit ends before its plug-ins go.
    std::shared_ptr<const TexturePluginSet> plugins_;
    Renderer renderer;
    int threads = 1;
    int priority = 0;
    std::string defaultSceneName = "Default";
};

} // namespace kt
