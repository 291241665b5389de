#pragma once
// Loads a built plug-in the way the engine does (dlopen by full path, dlsym of the four exports) and keeps what it
// hands out in owners that give it back through the object's own free operations.

#include "TheaPlugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plugin_test {

// Gives an object back through its own DeleteObject, as the engine must.
struct DeleteThroughObject {
    void operator()(TheaPlugin::Object* object) const {
        if (object != nullptr) object->DeleteObject(object);
    }
};
using OwnedTexture = std::unique_ptr<TheaPlugin::Texture, DeleteThroughObject>;

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& file_name)
        : handle_(dlopen((std::string(ORVELLE_PLUGIN_DIR) + "/" + file_name).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~PluginLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    void* Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

    std::string ModuleText(const char* export_name) const {
        auto text = reinterpret_cast<TheaPluginGetModuleText>(Symbol(export_name));
        return text != nullptr && text() != nullptr ? text() : "<missing>";
    }

    // A new texture, destroyed through its own DeleteObject.
    OwnedTexture NewTexture() const {
        auto make = reinterpret_cast<TheaPluginGetNewObject>(Symbol("GetNewObject"));
        return Own(make != nullptr ? make() : nullptr);
    }

    static OwnedTexture Own(TheaPlugin::Object* object) {
        return OwnedTexture(static_cast<TheaPlugin::Texture*>(object));
    }

private:
    void* handle_;
};

// The text of a string the object handed out (nullopt for the null string), given back at once.
inline std::optional<std::string> Take(const TheaPlugin::Object& object, TheaPlugin::PluginString string) {
    std::optional<std::string> text;
    if (string.text != nullptr) text = string.text;
    object.DeleteString(string);
    EXPECT_EQ(string.text, nullptr);
    return text;
}

inline std::vector<std::string> Take(const TheaPlugin::Object& object, TheaPlugin::PluginStringList list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) texts.emplace_back(list.items[i].text != nullptr ? list.items[i].text : "");
    object.DeleteStringList(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.items, nullptr);
    return texts;
}

// A parameter as the engine sees it.
struct ParameterRow {
    int number;
    const char* name;
    int kind;
    float default_value; // read through the getter of its kind
    const char* group;
};

} // namespace plugin_test
