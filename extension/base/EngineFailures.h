#pragma once
// The engine calls that failed during one operation of the add-on (a scene build, an
// export, a render start, a preview step). While a collection is open on a thread,
// every engine call made there whose answer means failure is noted in it as the call
// with its arguments, e.g. `KSDK_AddModel("Oak Floor")`. Collections nest: an inner one
// hands what it noted to the outer one when it closes, so what was reported once is not
// reported again. Outside any collection nothing is noted.

#include <functional>
#include <string>
#include <vector>

namespace orvelle::thea {

class EngineFailures {
public:
    EngineFailures();
    ~EngineFailures();
    EngineFailures(const EngineFailures&) = delete;
    EngineFailures& operator=(const EngineFailures&) = delete;

    // Called for a failed engine call; noted by the innermost open collection.
    static void Note(std::string call);

    bool Any() const { return !calls_.empty(); }
    bool AnyUnreported() const;
    // Sends one message for each failure not reported yet (the first few, then how many
    // more), and marks them reported.
    void Report(const std::function<void(const std::wstring&)>& send);

private:
    struct Call {
        std::string text;
        bool reported = false;
    };
    std::vector<Call> calls_;
    EngineFailures* outer_;
};

} // namespace orvelle::thea
