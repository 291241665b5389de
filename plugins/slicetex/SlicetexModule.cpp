/*
 * Entry points handing the host a new section-plane texture, null when allocation fails.
 */
#include "PluginModule.h"
#include "SectionTexture.h"

#include <new>

TheaPlugin::Object* NewModuleObject() noexcept {
    return new (std::nothrow) orvelle::textures::SectionTexture();
}

const char* ModuleName() noexcept {
    return "Slicetex Texture";
}
