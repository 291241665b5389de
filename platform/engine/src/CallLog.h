// The engine's record of the calls it received, and the failures a test asked
// for. Formatting happens only while logging is on, so a normal run pays one
// relaxed load per call.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kt {

// An array argument logged by its length only.
struct ArrayArg {
    const void* data;
    int count;
};

class CallLog {
public:
    static CallLog& Instance();

    void Reset();
    void SetLogging(bool on) { logging_ = on; }
    std::vector<std::string> Calls() const;
    // One call of the log, or nothing outside it: a reader going through a long
    // log one call at a time would copy it whole at every step with Calls.
    std::optional<std::string> Call(long index) const;
    void FailCall(const std::string& name, int nth);
    std::atomic<bool> neverStart{false};
    std::atomic<bool> nullIdentifiers{false};
    // The nth engine thread started from now fails to start (0: none does).
    std::atomic<int> failThreadStart{0};
    // Counts one thread start; true when this one must fail.
    bool ThreadStartFails() {
        int left = failThreadStart.load();
        while (left > 0 && !failThreadStart.compare_exchange_weak(left, left - 1)) {}
        return left == 1;
    }

    // Logs the call and answers true when this call must fail.
    template <class... Args>
    bool Enter(const char* name, const Args&... args) {
        if (!logging_.load(std::memory_order_relaxed) && !armed_.load(std::memory_order_relaxed)) return false;
        std::string text;
        if (logging_) {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << name << '(';
            int i = 0;
            ((out << (i++ ? ", " : ""), Put(out, args)), ...);
            out << ')';
            text = out.str();
        }
        return Record(name, std::move(text));
    }

private:
    bool Record(const char* name, std::string text);
    static void Put(std::ostream& out, const char* s);
    static void Put(std::ostream& out, char* s) { Put(out, static_cast<const char*>(s)); }
    static void Put(std::ostream& out, bool b) { out << (b ? "true" : "false"); }
    static void Put(std::ostream& out, const ArrayArg& a) { out << (a.data ? "[" : "null[") << a.count << ']'; }
    template <class T>
    static void Put(std::ostream& out, const T& v) {
        if constexpr (std::is_pointer_v<T>)
            out << (v ? "ptr" : "null");
        else
            out << v;
    }

    mutable std::mutex mutex_;
    std::atomic<bool> logging_{false};
    std::atomic<bool> armed_{false};
    std::vector<std::string> calls_;
    std::map<std::string, int> failures_; // name -> calls left before the failing one
};

} // namespace kt
