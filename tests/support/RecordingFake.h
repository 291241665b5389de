#pragma once
// What the recording fakes over plain values share: the values are their own unless the test hands it values to
// share (a model whose objects read and write one record); every write ("SetRenderWidth 640") goes to the sink the
// test gives, if any; the fake counts itself in `alive` when given, so that an object the caller forgot to release
// shows.

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace orvelle::testkit {

template <class Interface, class Values>
class RecordingFake : public Interface {
public:
    using Sink = std::function<void(const std::string&)>;

    // Not delegating: naming a member before the object's constructor has begun is undefined.
    explicit RecordingFake(Sink record = nullptr, std::atomic<int>* alive = nullptr)
        : values(own), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingFake(Values& values, Sink record, std::atomic<int>* alive = nullptr)
        : values(values), record(std::move(record)), alive(alive) {
        if (alive) ++*alive;
    }
    RecordingFake(const RecordingFake&) = delete;
    RecordingFake& operator=(const RecordingFake&) = delete;
    ~RecordingFake() override {
        if (alive) --*alive;
    }

    Values& values;

protected:
    void Note(const std::string& call) {
        if (record) record(call);
    }
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        std::ostringstream text;
        text << std::boolalpha << call << " " << value;
        Note(text.str());
    }

private:
    Values own;
    Sink record;
    std::atomic<int>* alive;
};

} // namespace orvelle::testkit
