#pragma once
// What each plug-in library tells its four exports (PluginModule.cpp): the object the engine gets from
// GetNewObject and the name GetModuleName gives. The version and the template are the same for every library.

#include "TheaPlugin.h"

// A new object of the library's texture, or null when there is no memory.
TheaPlugin::Object* NewModuleObject() noexcept;
const char* ModuleName() noexcept;
