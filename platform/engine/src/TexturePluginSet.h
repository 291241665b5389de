// The texture plug-ins of a folder, by module name. A library of the folder
// is a texture plug-in when it exports the four plug-in names; others are
// passed over without a word, while a plug-in that cannot serve is reported
// in the engine's log and left out.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TexturePlugin.h"

namespace kt {

class EngineLog;

class TexturePluginSet {
public:
    static std::shared_ptr<const TexturePluginSet> Load(const std::string& folder, EngineLog& log);

    // Null when no plug-in of that module name was loaded.
    std::shared_ptr<const TexturePlugin> Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    void Add(const std::string& path, EngineLog& log);

    std::map<std::string, std::shared_ptr<const TexturePlugin>> plugins_;
};

} // namespace kt
