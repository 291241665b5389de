#pragma once
// Scope of one host undo operation: started when made, committed when destroyed, also
// when the scope is left by an exception.

#include "IOperation.h"
#include "reference_data.h"

namespace orvelle::ruby {

class OperationCapsule {
public:
    OperationCapsule(const char* name, orvelle::iface::IOperation* operation);
    OperationCapsule(const OperationCapsule&) = delete;
    OperationCapsule& operator=(const OperationCapsule&) = delete;
    // A failed commit is reported by throwing unless the scope is already being left
    // by another exception, which then wins.
    virtual ~OperationCapsule() noexcept(false);

private:
    reference_pointer<orvelle::iface::IOperation> operation_;
    int exceptionsAtStart_;
};

} // namespace orvelle::ruby
