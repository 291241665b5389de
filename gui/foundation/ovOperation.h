#pragma once
// One host undo step around a GUI edit: opened when made, committed when
// destroyed. Nesting is tracked by the extension's operation object, so nested
// scopes make one step under the outer label.

namespace orvelle::iface {
class ISketchupContext;
}

class ovOperation {
public:
    // The context may be null; it is not counted.
    ovOperation(const char* label, orvelle::iface::ISketchupContext* context);
    virtual ~ovOperation();

    ovOperation(const ovOperation&) = delete;
    ovOperation& operator=(const ovOperation&) = delete;

private:
    orvelle::iface::ISketchupContext* context;
};
