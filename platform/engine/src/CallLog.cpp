/*
 * Keeps the process-wide call log and the per-function failure countdowns behind one mutex. Enter
 * formats a call and passes it to Record, which appends the text and decides whether this call is
 * the one to fail.
 */
#include "CallLog.h"

namespace kt {

CallLog& CallLog::Instance() {
    static CallLog log;
    return log;
}

// Turns off logging and every injected failure, including the atomics a test sets directly.
void CallLog::Reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    failures_.clear();
    armed_ = false;
    logging_ = false;
    neverStart = false;
    nullIdentifiers = false;
    failThreadStart = 0;
}

std::vector<std::string> CallLog::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::optional<std::string> CallLog::Call(long index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= calls_.size()) return std::nullopt;
    return calls_[static_cast<std::size_t>(index)];
}

void CallLog::FailCall(const std::string& name, int nth) {
    if (nth < 1) return;
    std::lock_guard lock(mutex_);
    failures_[name] = nth;
    armed_ = true;
}

bool CallLog::Record(const char* name, std::string text) {
    std::lock_guard lock(mutex_);
    if (!text.empty()) calls_.push_back(std::move(text));
    auto it = failures_.find(name);
    // Each call of a named function counts down. After FailCall("X", 2), the next call passes (2
    // to 1) and the one after fails (1 to 0), and then the entry goes.
    if (it == failures_.end() || --it->second > 0) return false;
    failures_.erase(it);
    // armed_ drops when no countdown remains, so Enter returns at once again while logging is off.
    armed_ = !failures_.empty();
    return true;
}

void CallLog::Put(std::ostream& out, const char* s) {
    if (!s) {
        out << "null";
        return;
    }
    out << '"' << s << '"';
}

} // namespace kt
