#pragma once
// The render log of one render object: messages and questions to the GUI's render
// window. While an operation of the GUI runs (a start, an export) its errors are
// gathered and told as one message when it ends, or before a question is asked, so a
// question never comes on top of what went wrong before it.

#include "ExtensionTexts.h"

#include <string>
#include <vector>

namespace orvelle {
class ModelContext;
namespace thea {
class EngineFailures;
}

class RenderLog {
public:
    // The context outlives the log.
    explicit RenderLog(ModelContext* context) : context_(context) {}
    RenderLog(const RenderLog&) = delete;
    RenderLog& operator=(const RenderLog&) = delete;

    // A line of the GUI's log, as it is.
    void LogLine(const wchar_t* line);
    // A text of the list for the user; kind is a message_kind (RenderNumbers.h): the status
    // line, or an error's box.
    void Tell(const iface::ExtensionText& text, int kind);
    // Each engine call refused and not told yet, as an error.
    void ReportFailures(thea::EngineFailures& failures);
    // The errors gathered so far, as one message.
    void TellGathered();
    bool HasGathered() const { return gathered_ && !gathered_->empty(); }
    // The errors gathered so far, in their order.
    std::vector<iface::ExtensionText> Gathered() const {
        return gathered_ ? *gathered_ : std::vector<iface::ExtensionText>();
    }
    // The user's answer to a yes/no question; false without a window to ask.
    bool Ask(const iface::ExtensionText& question);

    // A message's first line, without its full stop, to go on after "...: ".
    static std::wstring FirstLine(std::wstring text);

    // Gathers the errors of one GUI operation while it lives; an operation inside
    // another adds to the outer one's.
    class Operation {
    public:
        explicit Operation(RenderLog& log);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        RenderLog& log_;
        std::vector<iface::ExtensionText>* outer_;
        std::vector<iface::ExtensionText> errors_;
    };

private:
    ModelContext* context_;
    // The errors of the GUI operation under way; null outside one.
    std::vector<iface::ExtensionText>* gathered_ = nullptr;
};

} // namespace orvelle
