#pragma once
// Keeps the render window's raw float copy of the picture on disk without
// making the window wait for the disk: the floats are copied into memory of
// its own on a thread of its own while the window converts the same picture,
// and written to the file from there once the window has gone on.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawCopyWriter {
public:
    RawCopyWriter() = default;
    // Finishes the copy in hand.
    ~RawCopyWriter();
    RawCopyWriter(const RawCopyWriter&) = delete;
    RawCopyWriter& operator=(const RawCopyWriter&) = delete;

    // Starts keeping `count` floats in the file `path`. The floats must stay
    // as they are until Copied() returns. False, and nothing is kept, while
    // the copy before is still being written or when there is no memory for it.
    bool Begin(const float* values, std::size_t count, const std::string& path);
    // Waits until the floats handed to Begin are in the writer's own memory.
    void Copied();
    // Waits until every copy handed over is in its file.
    void Written();
    // The file of the last copy that could not be written, once; empty when none.
    std::string TakeFailure();

private:
    enum class Stage { Idle, Copying, Writing };
    void Run();
    bool WriteFile() const;

    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Idle;
    bool stopping = false;
    const float* source = nullptr;
    std::vector<float> kept;
    std::string path;
    std::string failed;
    std::thread thread;
};
