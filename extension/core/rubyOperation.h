#pragma once
// The host's undo operations with nesting: only the outermost start and the matching
// last commit reach the host, so nested edits make one undo step named after the
// outermost operation. Both operations run under FromGui: the GUI wraps its edits in
// them, and a start the host refused leaves nothing for the commit to close.

#include "IOperation.h"
#include "Markable.h"
#include "SmartRubyPointer.h"

#include <string>
#include <vector>

namespace orvelle::ruby {

class rubyOperation : public Markable, public orvelle::iface::IOperation {
public:
    rubyOperation(VALUE model, orvelle::iface::IMarkList* owner);
    ~rubyOperation() override;

    void StartOperation(const char* name) override;
    void CommitOperation() override;

    std::size_t OpenCount() const { return names_.size(); }

    // Closes the host's operation this object holds open, if any, for its own life and
    // opens it again under the same name when it ends. The host has one operation open at
    // a time, and a start commits the open one: what opens operations of its own at the
    // host (the texture export's taken-back ones) runs inside a pause, so that the host
    // opens them at the top and the object's operation stays what it was.
    class HostPause {
    public:
        explicit HostPause(rubyOperation& operation);
        HostPause(const HostPause&) = delete;
        HostPause& operator=(const HostPause&) = delete;
        ~HostPause();

    private:
        rubyOperation& operation_;
        bool paused_;
    };

private:
    // A closed model takes no host operation; the nesting is still tracked so that
    // starts and commits stay balanced.
    bool ModelIsValid() const;
    void StartInHost();
    // The host's operation closed for a pause; false when none was open.
    bool PauseInHost();
    void ResumeInHost();

    std::vector<std::string> names_;
    SmartRubyPointer model_;
};

} // namespace orvelle::ruby
