// What one render's textures are made from: the pictures it reads, the
// texture plug-ins the engine loaded, and the plug-in textures a material
// asked for that could not be made, for the render's closing message.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "BitmapImage.h"
#include "TexturePluginSet.h"

namespace kt {

class EngineLog;

struct TextureSources {
    BitmapCache bitmaps;
    std::shared_ptr<const TexturePluginSet> plugins; // null: none loaded
    EngineLog* log = nullptr;                        // null: problems are only counted
    std::set<std::string> missingPlugins;
    int plugInProblems = 0; // parameters a plug-in refused, textures it would not make
    std::set<std::string> reported;

    // Logs a problem once, however many models share the texture that has it.
    void Report(const std::string& line);
};

} // namespace kt
