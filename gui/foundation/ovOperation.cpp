#include "ovOperation.h"

#include "IOperation.h"
#include "ISketchupContext.h"

namespace {

// The model can be closed while a scope is open, so validity is asked at both ends.
orvelle::iface::IOperation* OperationOf(orvelle::iface::ISketchupContext* context) {
    if (!context || !context->IsModelValid()) return nullptr;
    return context->GetOperation();
}

} // namespace

ovOperation::ovOperation(const char* label, orvelle::iface::ISketchupContext* context) : context(context) {
    if (auto* operation = OperationOf(context)) operation->StartOperation(label ? label : "");
}

ovOperation::~ovOperation() {
    if (auto* operation = OperationOf(context)) operation->CommitOperation();
}
