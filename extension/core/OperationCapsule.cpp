#include "OperationCapsule.h"

#include <exception>

namespace orvelle::ruby {

OperationCapsule::OperationCapsule(const char* name, orvelle::iface::IOperation* operation)
    : operation_(operation), exceptionsAtStart_(std::uncaught_exceptions()) {
    if (operation_) operation_->StartOperation(name);
}

OperationCapsule::~OperationCapsule() noexcept(false) {
    reference_pointer<orvelle::iface::IOperation> operation = std::move(operation_);
    if (!operation) return;
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
        try {
            operation->CommitOperation();
        } catch (...) {
            // The exception that is unwinding this scope is the one the caller must see.
        }
        return;
    }
    operation->CommitOperation();
}

} // namespace orvelle::ruby
