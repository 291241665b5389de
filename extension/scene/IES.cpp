/*
 * Loads an IES photometric profile from a wide path or an open stream, giving a new IES around the
 * parsed table, or null on failure.
 */
#include "IES.h"

#include "StringUtils.h"

#include <fstream>
#include <optional>

IES* IES::Load(const wchar_t* path) {
    if (!path) return nullptr;
    std::ifstream in(ToNarrow(path), std::ios::binary);
    if (!in) return nullptr;
    return Read(in);
}

IES* IES::Read(std::istream& in) {
    std::optional<photometry::IesTable> table = photometry::IesTable::Read(in);
    return table ? new IES(std::move(*table)) : nullptr;
}
