// The engine's own account of what happened outside any one call: plug-ins
// loaded or left out, textures a render could not make. Problems also go to
// standard error as they are written, where a user running the host from a
// terminal sees them; every line is kept (the latest only) for the test controls.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace kt {

class EngineLog {
public:
    explicit EngineLog(bool echo = true) : echo_(echo) {}
    static EngineLog& Instance();

    void Write(const std::string& line, bool problem = true);
    std::vector<std::string> Lines() const;

private:
    static constexpr std::size_t kKeep = 1000;
    const bool echo_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

} // namespace kt
