// One texture plug-in library, loaded and known by its module name. Each
// texture object it makes holds the library open, so the library is closed
// only once the set that listed it and every one of its objects are gone.
#pragma once
#include <memory>
#include <string>

#include "TheaPlugin.h"

namespace kt {

class TexturePlugin : public std::enable_shared_from_this<TexturePlugin> {
public:
    struct ObjectDeleter {
        std::shared_ptr<const TexturePlugin> library;
        void operator()(TheaPlugin::Texture* object) const noexcept;
    };
    using Object = std::unique_ptr<TheaPlugin::Texture, ObjectDeleter>;

    // The four exports the engine needs of a texture plug-in.
    static constexpr const char* kExports[] = {"GetNewObject", "GetModuleName", "GetModuleVersion",
                                               "GetModuleTemplate"};

    // Loads a library that exports the four names and checks that it answers a
    // module name and a texture; null, with the reason in problem, when not.
    static std::shared_ptr<const TexturePlugin> Load(const std::string& path, std::string& problem);
    ~TexturePlugin();
    TexturePlugin(const TexturePlugin&) = delete;
    TexturePlugin& operator=(const TexturePlugin&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Version() const { return version_; }
    const std::string& Path() const { return path_; }
    // A new texture with the plug-in's defaults; null when the plug-in answers none.
    Object NewObject() const;

private:
    TexturePlugin() = default;

    void* handle_ = nullptr;
    TheaPluginGetNewObject newObject_ = nullptr;
    std::string name_, version_, path_;
};

} // namespace kt
