/*
 * Lists the global and weak functions a 64-bit little-endian ELF library defines, taken from its
 * first dynamic symbol table, without loading the library. Read takes the whole file into memory,
 * capped in size, and hands it to Parse. Parse checks every header, section and table against the
 * bytes before reading them. The names are sorted so Defines is a binary search.
 */
#include "ElfSymbols.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kt {
namespace {

// 512 MiB; larger files are refused before any read.
constexpr std::uint64_t kMaxFileSize = 512u << 20;

// A copy of the record at offset, when all of it lies inside the bytes.
template <class T>
bool At(std::string_view bytes, std::uint64_t offset, T& out) {
    // offset is compared first so bytes.size() - offset cannot wrap around.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

bool Inside(std::string_view bytes, std::uint64_t offset, std::uint64_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

} // namespace

std::optional<ElfSymbols> ElfSymbols::Parse(std::string_view bytes) {
    Elf64_Ehdr header;
    if (!At(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    auto section = [&](std::uint64_t index, Elf64_Shdr& out) {
        // Out-of-range section indexes, including a bad sh_link, fail rather than read past the
        // section header table.
        return index < header.e_shnum && At(bytes, header.e_shoff + index * sizeof(Elf64_Shdr), out);
    };
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols, names;
        if (!section(i, symbols)) return std::nullopt;
        if (symbols.sh_type != SHT_DYNSYM) continue;
        if (symbols.sh_entsize != sizeof(Elf64_Sym) || !Inside(bytes, symbols.sh_offset, symbols.sh_size) ||
            !section(symbols.sh_link, names) || !Inside(bytes, names.sh_offset, names.sh_size))
            return std::nullopt;
        std::string_view table = bytes.substr(names.sh_offset, names.sh_size);
        ElfSymbols result;
        for (std::uint64_t s = 0; s < symbols.sh_size / sizeof(Elf64_Sym); ++s) {
            Elf64_Sym symbol;
            // The table's bounds were checked above, so each whole record lies inside the bytes.
            At(bytes, symbols.sh_offset + s * sizeof(Elf64_Sym), symbol);
            int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined imports, non-functions, local symbols and names outside the string table
            // are skipped.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC ||
                (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= table.size())
                continue;
            std::string_view rest = table.substr(symbol.st_name);
            std::size_t end = rest.find('\0');
            // A name not ended by a zero inside the table is dropped.
            if (end != std::string_view::npos) result.functions_.emplace_back(rest.substr(0, end));
        }
        std::sort(result.functions_.begin(), result.functions_.end());
        // Only the first dynamic symbol table found is read.
        return result;
    }
    return std::nullopt;
}

std::optional<ElfSymbols> ElfSymbols::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // Empty files, files over the cap and a failed tellg (-1) are refused.
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return Parse(bytes);
}

bool ElfSymbols::Defines(std::string_view name) const {
    return std::binary_search(functions_.begin(), functions_.end(), name);
}

} // namespace kt
