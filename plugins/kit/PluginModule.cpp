// The library's four exports, the only symbols the engine sees.

#include "PluginExport.h"
#include "PluginModule.h"

THEA_PLUGIN_EXPORT TheaPlugin::Object* GetNewObject() {
    return NewModuleObject();
}

THEA_PLUGIN_EXPORT const char* GetModuleName() {
    return ModuleName();
}

THEA_PLUGIN_EXPORT const char* GetModuleVersion() {
    return "1.0";
}

THEA_PLUGIN_EXPORT const char* GetModuleTemplate() {
    return "Template Texture";
}
