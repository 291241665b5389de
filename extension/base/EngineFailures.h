#pragma once
// The engine calls that failed during one operation of the add-on (a scene build, an
// export, a render start, a preview step). While a collection is open on a thread,
// every engine call made there whose answer means failure is noted in it as the call
// with its arguments, e.g. `KSDK_AddModel("Oak Floor")`, together with what the call
// was about, a text for the user (the innermost open `EngineSubject`). Collections
// nest: an inner one hands what it noted to the outer one when it closes, so what was
// reported once is not reported again. Outside any collection nothing is noted.

#include "ExtensionTexts.h"

#include <functional>
#include <optional>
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
    // The failures not reported yet, marked reported, as one text naming what they were
    // about (the engine did not accept the material "Oak Floor", the light "Lamp"); none
    // when there were none. The calls themselves go to `log` (the first few, then how many
    // more), so that a refused call can still be traced.
    std::optional<iface::ExtensionText> Report(const std::function<void(const std::wstring&)>& log);

private:
    struct Call {
        std::string text;
        std::optional<iface::ExtensionText> subject;
        bool reported = false;
    };
    std::vector<Call> calls_;
    EngineFailures* outer_;
};

// What the engine calls made on this thread while it is open are about, a text for the
// user: the light "Lamp". Subjects nest; the innermost one names a failed call.
class EngineSubject {
public:
    explicit EngineSubject(iface::TextId subject);
    // One thing of the model by its name.
    EngineSubject(iface::TextId kind, const std::wstring& name);
    ~EngineSubject();
    EngineSubject(const EngineSubject&) = delete;
    EngineSubject& operator=(const EngineSubject&) = delete;

    // The innermost open subject; none when none is open.
    static std::optional<iface::ExtensionText> Current();

private:
    iface::ExtensionText text_;
    EngineSubject* outer_;
};

} // namespace orvelle::thea
