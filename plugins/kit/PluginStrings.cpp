/*
 * Copies a C string, terminator included, into a new array that the handing object's DeleteString
 * later frees with delete[].
 */
#include "PluginStrings.h"

#include <cstring>
#include <new>

namespace TheaPlugin {

PluginString CopyString(const char* text) noexcept {
    PluginString string;
    if (text == nullptr) return string;
    const std::size_t size = std::strlen(text) + 1;
    string.text = new (std::nothrow) char[size];
    if (string.text != nullptr) std::memcpy(string.text, text, size);
    return string;
}

} // namespace TheaPlugin
