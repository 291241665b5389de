#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

// A host undo operation. Starts and commits nest: only the outermost start and the
// matching last commit reach the host, so nested edits make one undo step.
class IOperation : public IPublicInterface {
public:
    virtual void StartOperation(const char* name) = 0;
    virtual void CommitOperation() = 0;
};

} // namespace orvelle::iface
