/*
 * Loads a texture plug-in library with dlopen, resolves the exports in kExports order, and reads
 * its name and version through the module-text exports. Load refuses a library that lacks an
 * export, answers no name or makes no texture object. It returns null with a reason. Each object
 * from NewObject holds the plug-in through its deleter, so the destructor's dlclose runs only
 * after those objects are deleted.
 */
#include "TexturePlugin.h"

#include <dlfcn.h>

namespace kt {
namespace {

std::string Text(TheaPluginGetModuleText get) {
    // A missing function or a null text both become an empty string, which Load treats as no name.
    const char* text = get ? get() : nullptr;
    return text ? text : "";
}

std::string LastError() {
    const char* error = dlerror();
    return error ? error : "unknown error";
}

} // namespace

void TexturePlugin::ObjectDeleter::operator()(TheaPlugin::Texture* object) const noexcept {
    // The object goes back through its own library, which frees what it allocated.
    if (object) object->DeleteObject(object);
}

std::shared_ptr<const TexturePlugin> TexturePlugin::Load(const std::string& path, std::string& problem) {
    std::shared_ptr<TexturePlugin> plugin(new TexturePlugin());
    plugin->path_ = path;
    plugin->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin->handle_) {
        problem = "cannot be loaded: " + LastError();
        // Returning null drops the only owner, so the destructor closes any library already
        // opened.
        return nullptr;
    }
    void* found[std::size(kExports)];
    for (std::size_t i = 0; i < std::size(kExports); ++i)
        if (!(found[i] = dlsym(plugin->handle_, kExports[i]))) {
            problem = std::string("does not export ") + kExports[i];
            return nullptr;
        }
    plugin->newObject_ = reinterpret_cast<TheaPluginGetNewObject>(found[0]);
    plugin->name_ = Text(reinterpret_cast<TheaPluginGetModuleText>(found[1]));
    plugin->version_ = Text(reinterpret_cast<TheaPluginGetModuleText>(found[2]));
    if (plugin->name_.empty()) {
        problem = "answers no module name";
        return nullptr;
    }
    // The trial object is deleted at the end of this statement through the library's own
    // DeleteObject.
    if (!plugin->NewObject()) {
        problem = "answers no texture object";
        return nullptr;
    }
    return plugin;
}

TexturePlugin::~TexturePlugin() {
    if (handle_) dlclose(handle_);
}

TexturePlugin::Object TexturePlugin::NewObject() const {
    // The plug-in's objects are all textures: that is what GetNewObject answers.
    auto* object = static_cast<TheaPlugin::Texture*>(newObject_());
    // shared_from_this needs the plug-in to be owned by a shared_ptr, as Load ensures. A null
    // object takes no reference, so it keeps nothing open.
    return Object(object, ObjectDeleter{object ? shared_from_this() : nullptr});
}

} // namespace kt
