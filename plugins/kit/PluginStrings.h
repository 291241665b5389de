#pragma once
// Making the strings and lists a plug-in hands to the engine. They are released only by the handing object's
// DeleteString / DeleteStringList, so allocation and release stay inside one plug-in.

#include "TheaPlugin.h"

namespace TheaPlugin {

// A copy of text (length + 1 bytes); null text, or no memory, gives the null string.
PluginString CopyString(const char* text) noexcept;

} // namespace TheaPlugin
