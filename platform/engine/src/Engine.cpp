/*
 * Holds the process's single engine: it reads the init file, runs scene commands, turns handles
 * back into models and loads texture plug-ins from its own folder on first use. ReadInitFile
 * parses into locals and changes the engine only when the whole file is good.
 */
#include "Engine.h"

#include <dlfcn.h>

#include <charconv>
#include <filesystem>
#include <fstream>

#include "EngineLog.h"
#include "SceneFile.h"

namespace kt {
namespace {

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    // A line such as "  ab \r" becomes "ab"; a line of blanks only becomes empty.
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool ParsePositive(const std::string& text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be a number above 0: "12x" and "0" are refused, as is a number too large
    // for int.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out > 0;
}

// The folder of the library (or program) this code was linked into.
std::string OwnFolder() {
    Dl_info info;
    // dladdr on a function of this code names the file it was loaded from.
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

} // namespace

std::shared_ptr<const TexturePluginSet> Engine::Plugins() {
    if (!plugins_) {
        std::string folder = OwnFolder();
        // With no folder found, an empty plug-in set is kept so the search is not repeated.
        plugins_ = folder.empty() ? std::make_shared<TexturePluginSet>()
                                  : TexturePluginSet::Load(folder, EngineLog::Instance());
    }
    return plugins_;
}

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

bool Engine::ReadInitFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line, section;
    int version = 0, threadCount = threads;
    std::string sceneName = defaultSceneName;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            section = line;
            // Only [Engine] is allowed; any other section fails the whole file.
            if (section != "[Engine]") return false;
            continue;
        }
        std::size_t eq = line.find('=');
        // Key lines before any section or without "=" fail too, as do the unknown keys below.
        if (section != "[Engine]" || eq == std::string::npos) return false;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "Version") {
            if (!ParsePositive(value, version)) return false;
        } else if (key == "Scene") {
            sceneName = value;
        } else if (key == "Threads") {
            if (!ParsePositive(value, threadCount)) return false;
        } else {
            return false;
        }
    }
    auto fresh = std::make_unique<Scene>("Default");
    // Version must equal KSDK_VERSION, and the name must be accepted by a fresh scene. On success
    // the current scene is replaced by that fresh one.
    if (version != KSDK_VERSION || !fresh->SetName(sceneName)) return false;
    defaultSceneName = sceneName;
    threads = threadCount;
    scene = std::move(fresh);
    return true;
}

bool Engine::SceneCommand(const std::string& message) {
    // Only "Save" followed by a file name is handled; anything else answers false.
    if (message.starts_with("Save ") && message.size() > 5) return SceneFile::Save(*scene, message.substr(5));
    return false;
}

Model* Engine::FromHandle(KSDK_Handle handle) const {
    if (!handle) return nullptr;
    // Handles are matched by address alone, so a stale handle finds no model and answers null
    // without being dereferenced.
    for (const auto& m : scene->Models())
        if (m.get() == handle) return m.get();
    for (const auto& library : libraries)
        for (const auto& m : library->models)
            if (m.get() == handle) return m.get();
    return nullptr;
}

} // namespace kt
