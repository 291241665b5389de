#pragma once
// An ordered log of calls, its own unless the test hands it one to share with other fakes. A call that arrives
// off the thread that made the recorder is not logged but flagged, so that work a fake expects on the UI thread
// and that ran elsewhere shows.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orvelle::testkit {

class CallRecorder {
public:
    CallRecorder() : calls(own) {}
    explicit CallRecorder(std::vector<std::string>& into) : calls(into) {}
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    void Record(const std::string& call) {
        if (std::this_thread::get_id() != mainThread)
            offMainThread = true;
        else
            calls.push_back(call);
    }
    bool Called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

private:
    std::vector<std::string> own;

public:
    std::vector<std::string>& calls;
    std::atomic<bool> offMainThread{false};
    std::thread::id mainThread = std::this_thread::get_id();
};

} // namespace orvelle::testkit
