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

private:
    // A closed model takes no host operation; the nesting is still tracked so that
    // starts and commits stay balanced.
    bool ModelIsValid() const;

    std::vector<std::string> names_;
    SmartRubyPointer model_;
};

} // namespace orvelle::ruby
