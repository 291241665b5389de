#pragma once
// Read access to a zip archive from outside: its entries in archive order and
// their data, read with bounds. Sizes stored in the archive are only claims:
// the reader never hands out more bytes than an entry declared, and an entry
// whose data ends early or fails its check sum is reported as damaged.

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ZipArchive {
public:
    struct Entry {
        std::string name; // as stored, folders included
        bool folder = false;
        bool link = false;
        bool encrypted = false;
        std::uint64_t size = 0; // the declared size of the data
    };
    // Gets each block of an entry's data; false stops the read.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    explicit ZipArchive(const wxString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    // The number of entries the archive's directory claims.
    std::uint64_t GetEntryCount() const { return entryCount; }
    // Steps to the first or next entry and describes it; false at the end or
    // when the directory is damaged (Damaged() tells which).
    bool First(Entry& entry);
    bool Next(Entry& entry);
    bool Damaged() const { return damaged; }
    // Hands the current entry's data to the sink. False when the entry is
    // larger than the limit, cannot be read to its end, fails its check sum or
    // the sink refused a block.
    bool Read(std::uint64_t limit, const Sink& sink);

    // The last component of an entry name, on either separator.
    static std::string_view BaseName(std::string_view name);

private:
    bool Describe(Entry& entry);

    void* handle = nullptr;
    std::uint64_t entryCount = 0;
    bool damaged = false;
};
