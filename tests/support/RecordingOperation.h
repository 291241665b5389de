#pragma once
// An undo operation that records "start <name>" and "commit" into a log the test owns.

#include "IOperation.h"

#include <string>
#include <vector>

namespace orvelle::testkit {

class RecordingOperation : public orvelle::iface::IOperation {
public:
    explicit RecordingOperation(std::vector<std::string>& log) : log_(log) {}
    void StartOperation(const char* name) override { log_.push_back(std::string("start ") + name); }
    void CommitOperation() override { log_.push_back("commit"); }

private:
    std::vector<std::string>& log_;
};

} // namespace orvelle::testkit
