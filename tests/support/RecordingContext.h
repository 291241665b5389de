#pragma once
// A model context that records, in one log and in order, what its undo operation
// is asked and every time the GUI asks for the operation or the model's validity,
// with the model's validity under the test's control.

#include "NullContext.h"

#include <string>
#include <vector>

namespace orvelle::testkit {

class RecordingContext : public test_support::NullContext {
public:
    std::vector<std::string>& log = undo;
    bool modelValid = true;
    orvelle::iface::IRender* render = nullptr;

    orvelle::iface::IRender* GetRender() override { return render; }
    orvelle::iface::IOperation* GetOperation() override {
        log.push_back("get operation");
        return NullContext::GetOperation();
    }
    bool IsModelValid() override {
        log.push_back("valid?");
        return modelValid;
    }
};

} // namespace orvelle::testkit
