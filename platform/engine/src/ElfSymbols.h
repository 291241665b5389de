// The functions a shared library defines for others, read from its dynamic
// symbol table without loading it: deciding whether a library of the plug-in
// folder is a texture plug-in must not run the code of every library there.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

class ElfSymbols {
public:
    // Null when the bytes are not a 64-bit little-endian ELF file with a
    // readable dynamic symbol table.
    static std::optional<ElfSymbols> Parse(std::string_view bytes);
    static std::optional<ElfSymbols> Read(const std::string& path);

    bool Defines(std::string_view name) const;

private:
    std::vector<std::string> functions_;
};

} // namespace kt
