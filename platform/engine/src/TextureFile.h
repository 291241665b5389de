// A texture's file as its header readers see it: bytes read at the places a header names, or one after another,
// never past the file's end, so that what a header claims costs no more than the file holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kt {

class TextureFile {
public:
    explicit TextureFile(const std::string& path);
    ~TextureFile();
    TextureFile(const TextureFile&) = delete;
    TextureFile& operator=(const TextureFile&) = delete;

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }
    // `count` bytes from `at`; false when the file ends before them.
    bool Read(std::uint64_t at, void* out, std::size_t count) const;
    // Whether the file reaches `count` bytes from `at`.
    bool Holds(std::uint64_t at, std::uint64_t count) const { return at <= size_ && count <= size_ - at; }

    // Bytes one after another from a place, read ahead in blocks.
    class Cursor {
    public:
        Cursor(const TextureFile& file, std::uint64_t at) : file_(file), at_(at) {}
        // The next byte, or -1 at the file's end.
        int Next();
        // Passes over `count` bytes; false when the file ends first.
        bool Skip(std::uint64_t count);
        std::uint64_t At() const { return at_; }

    private:
        const TextureFile& file_;
        std::uint64_t at_;
        std::vector<unsigned char> block_;
        std::uint64_t blockAt_ = 0;
    };

    static std::uint32_t Little(const unsigned char* bytes, int count);
    static std::uint32_t Big(const unsigned char* bytes, int count);

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace kt
