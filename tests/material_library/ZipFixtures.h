/*
 * Builds zip archives for the tests with minizip and zlib, then alters them at the byte level.
 * Write turns a list of Entry values, made by the small constructor helpers, into an archive. It
 * compresses through minizip, or, for an entry with a claimed size, passes bytes already deflated
 * by RawDeflate and closes the entry with the claimed size and the real CRC.
 * RepeatFirstInDirectory and Damage read a finished file back, change its bytes and write it over,
 * so they run after Write.
 */
#pragma once
// Zip archives made by the tests themselves, honest or not: entries in any
// folder or with any name, links, claimed sizes that differ from the data, and
// damage done to the bytes afterwards.

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip_fixtures {

// One archive member: name is the path inside the archive exactly as written, and for a Link the
// data is the target text.
struct Entry {
    enum Kind { File, Folder, Link };
    std::string name;
    std::string data;
    Kind kind = File;
    // Claimed size of the data when not 0; the data is stored deflated as given.
    std::uint64_t claimed = 0;
    // Compression method, used for File entries only; Stored sets 0, and Write always uses 0 for
    // folders and links.
    int method = Z_DEFLATED;
};

inline Entry File(std::string name, std::string data) {
    return {std::move(name), std::move(data)};
}
inline Entry Folder(std::string name) {
    return {std::move(name), {}, Entry::Folder};
}
inline Entry Link(std::string name, std::string target) {
    return {std::move(name), std::move(target), Entry::Link};
}
// Deflated data whose central directory claims another size.
inline Entry Claiming(std::string name, std::string data, std::uint64_t claimed) {
    Entry entry{std::move(name), std::move(data)};
    entry.claimed = claimed;
    return entry;
}
inline Entry Stored(std::string name, std::string data) {
    Entry entry{std::move(name), std::move(data)};
    entry.method = 0;
    return entry;
}

// Raw deflate at level 9: the negative window bits leave out the zlib header and trailer, as zip
// members need. deflateBound sizes the buffer so that one Z_FINISH call fits, and total_out trims
// it to the bytes produced.
inline std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline void Write(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    std::filesystem::create_directories(path.parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("zipOpen64 " + path.string());
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        // The mode goes into the high 16 bits of the external attributes, where Unix-aware readers
        // look for the file type and permissions.
        unsigned mode = entry.kind == Entry::Link     ? (S_IFLNK | 0777)
                        : entry.kind == Entry::Folder ? (S_IFDIR | 0755)
                                                      : (S_IFREG | 0644);
        info.external_fa = static_cast<uLong>(mode) << 16;
        // Raw entries bypass minizip's compressor, so a size other than the data's length can be
        // recorded.
        const bool raw = entry.claimed != 0;
        const int method = entry.kind == Entry::File ? entry.method : 0;
        // The version-made-by value has 3 in its high byte, so readers take the external
        // attributes as Unix mode bits.
        if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    method ? 9 : 0, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    (3 << 8) | 20, 0, 0) != ZIP_OK)
            throw std::runtime_error("zipOpenNewFileInZip4_64 " + entry.name);
        const std::string bytes = raw ? RawDeflate(entry.data) : entry.data;
        // Zero-length writes are skipped, so folders and empty files get no data.
        if (!bytes.empty()) zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (raw) {
            // The CRC is taken over the real data, so the claimed size is the only value that
            // disagrees with the content.
            const uLong crc =
                crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
            zipCloseFileInZipRaw64(zip, entry.claimed, crc);
        } else {
            zipCloseFileInZip(zip);
        }
    }
    // No archive comment is written, which leaves the end record as the last 22 bytes, where
    // RepeatFirstInDirectory looks for it.
    zipClose(zip, nullptr);
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Truncates, so a shorter rewrite leaves no tail of the old file behind.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Rewrites an archive so that its directory names its first entry `times` times over (at most 65,535), each record
// pointing at the one stored copy: a few bytes of directory a time.
inline void RepeatFirstInDirectory(const std::filesystem::path& path, unsigned times) {
    const std::string bytes = ReadBytes(path);
    // Reads a little-endian field of size bytes at offset at; bytes.at throws on a truncated file
    // instead of reading past its end.
    const auto number = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    };
    const auto put = [](std::string& out, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    constexpr std::size_t kEndRecord = 22;
    // Only an archive without a comment has its end record here. The size test comes first in the
    // condition, so number is never called with the wrapped offset.
    const std::size_t end = bytes.size() - kEndRecord;
    if (bytes.size() < kEndRecord || number(end, 4) != 0x06054b50 || times > 0xFFFF)
        throw std::runtime_error("no plain end of directory in " + path.string());
    // Offset 16 of the end record holds the start of the central directory.
    const std::size_t directory = number(end + 16, 4);
    // A directory record is 46 fixed bytes plus the name, extra and comment lengths stored at
    // offsets 28, 30 and 32. With a 5-byte name and no extra or comment, that gives 51 bytes. Only
    // the first record is measured, so later entries drop out of the new directory.
    const std::size_t record = 46 + number(directory + 28, 2) + number(directory + 30, 2) + number(directory + 32, 2);
    std::string out = bytes.substr(0, directory);
    for (unsigned i = 0; i < times; ++i) out += bytes.substr(directory, record);
    // Keeps the signature and both disk numbers. It then writes both entry counts, the directory
    // size (3 copies of 51 bytes give 153), the unchanged directory offset and a zero comment
    // length.
    out += bytes.substr(end, 8);
    put(out, times, 2);
    put(out, times, 2);
    put(out, static_cast<std::uint32_t>(record * times), 4);
    put(out, static_cast<std::uint32_t>(directory), 4);
    put(out, 0, 2);
    WriteBytes(path, out);
}

// Overwrites the first occurrence of `find` in the file with bytes of `with`.
inline void Damage(const std::filesystem::path& path, const std::string& find, char with) {
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find(find);
    if (at == std::string::npos) throw std::runtime_error("nothing to damage in " + path.string());
    // The overwrite has the same length as the match, so every later offset in the archive stays
    // valid.
    for (std::size_t i = 0; i < find.size(); ++i) bytes[at + i] = with;
    WriteBytes(path, bytes);
}

} // namespace zip_fixtures
