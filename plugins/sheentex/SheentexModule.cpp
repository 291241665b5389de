/*
 * Entry points handing the host a new thin-film texture, null when allocation fails.
 */
#include "IridescentTexture.h"
#include "PluginModule.h"

#include <new>

TheaPlugin::Object* NewModuleObject() noexcept {
    return new (std::nothrow) orvelle::textures::IridescentTexture();
}

const char* ModuleName() noexcept {
    return "Sheentex Texture";
}
