/*
 * Gathers the texture plug-ins of one folder into a set keyed by module name. Load lists the
 * folder's regular ".so" files, sorts their paths, and hands each library that defines every name
 * in TexturePlugin::kExports to Add. Add loads the plug-in and logs it when it cannot be loaded or
 * its name is already taken. The set is returned as const, so Find and Names only read the map
 * Load filled.
 */
#include "TexturePluginSet.h"

#include <algorithm>
#include <filesystem>

#include "ElfSymbols.h"
#include "EngineLog.h"

namespace fs = std::filesystem;

namespace kt {
namespace {

// A library whose symbols cannot be read counts as no plug-in, the same as one lacking an export,
// so it is skipped without a log line.
bool IsTexturePlugin(const std::string& path) {
    auto symbols = ElfSymbols::Read(path);
    return symbols && std::all_of(std::begin(TexturePlugin::kExports), std::end(TexturePlugin::kExports),
                                  [&](const char* name) { return symbols->Defines(name); });
}

} // namespace

std::shared_ptr<const TexturePluginSet> TexturePluginSet::Load(const std::string& folder, EngineLog& log) {
    auto set = std::make_shared<TexturePluginSet>();
    std::vector<std::string> libraries;
    std::error_code error;
    // An error opening or walking the folder ends the listing quietly: a missing folder gives an
    // empty set, and an error partway keeps the libraries already listed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".so" && it->is_regular_file(error)) libraries.push_back(it->path().string());
    std::sort(libraries.begin(), libraries.end()); // the first of two plug-ins of one name wins, on every machine
    for (const std::string& path : libraries)
        if (IsTexturePlugin(path)) set->Add(path, log);
    return set;
}

void TexturePluginSet::Add(const std::string& path, EngineLog& log) {
    std::string problem;
    auto plugin = TexturePlugin::Load(path, problem);
    if (!plugin) {
        log.Write("Texture plug-in " + path + " left out: it " + problem);
        return;
    }
    // With paths sorted, "/p/a.so" is added before "/p/b.so", so if both are named "noise" the
    // second is logged as left out, naming a.so.
    if (plugins_.count(plugin->Name())) {
        log.Write("Texture plug-in " + path + " left out: \"" + plugin->Name() + "\" was loaded from " +
                  plugins_[plugin->Name()]->Path());
        return;
    }
    log.Write("Texture plug-in \"" + plugin->Name() + "\" " + plugin->Version() + " loaded from " + path, false);
    plugins_.emplace(plugin->Name(), std::move(plugin));
}

std::shared_ptr<const TexturePlugin> TexturePluginSet::Find(const std::string& name) const {
    auto it = plugins_.find(name);
    return it == plugins_.end() ? nullptr : it->second;
}

// Names come out in the map's key order, sorted by name.
std::vector<std::string> TexturePluginSet::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, plugin] : plugins_) names.push_back(name);
    return names;
}

} // namespace kt
