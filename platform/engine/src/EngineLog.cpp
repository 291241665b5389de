/*
 * Keeps one process-wide log of engine lines behind a mutex, holding only the newest kKeep (1000).
 * Problem lines also go to standard error when echo is on, and Lines hands back a copy.
 */
#include "EngineLog.h"

#include <cstdio>

namespace kt {

EngineLog& EngineLog::Instance() {
    static EngineLog log;
    return log;
}

void EngineLog::Write(const std::string& line, bool problem) {
    std::lock_guard lock(mutex_);
    if (echo_ && problem) std::fprintf(stderr, "KerkytheaEcho: %s\n", line.c_str());
    lines_.push_back(line);
    if (lines_.size() > kKeep) lines_.pop_front();
}

std::vector<std::string> EngineLog::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

} // namespace kt
