#pragma once
// Keeps the render window's raw float copy of the picture on disk without
// making the window wait for the disk: the window fills memory of the
// writer's own with the floats (as it converts them), and the writer's thread
// writes it to the file once the window has gone on.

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

    // The memory to fill with `count` floats for the file `path`; null, and
    // nothing is kept, while the copy before is still being written or when
    // there is no memory for it. Once filled, Write.
    float* Claim(std::size_t count, const std::string& path);
    // Writes the claimed floats to their file on the writer's thread.
    void Write();
    // Waits until every copy handed to Write is in its file.
    void Written();
    // The file of the last copy that could not be written, once; empty when none.
    std::string TakeFailure();

private:
    enum class Stage { Idle, Filling, Writing };
    void Run();
    bool WriteFile() const;

    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Idle;
    bool stopping = false;
    std::vector<float> kept;
    std::string path;
    std::string failed;
    std::thread thread;
};
