// The library's four exports, the only symbols the engine sees.

#include "PluginExport.h"
#include "SectionTexture.h"

#include <new>

THEA_PLUGIN_EXPORT TheaPlugin::Object* GetNewObject() {
    return new (std::nothrow) orvelle::textures::SectionTexture();
}

THEA_PLUGIN_EXPORT const char* GetModuleName() {
    return "Slicetex Texture";
}

THEA_PLUGIN_EXPORT const char* GetModuleVersion() {
    return "1.0";
}

THEA_PLUGIN_EXPORT const char* GetModuleTemplate() {
    return "Template Texture";
}
