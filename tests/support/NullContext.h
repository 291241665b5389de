#pragma once
// A model context with no render, scene, camera, environment or library, whose
// model is valid and whose undo operation records what it is asked; tests derive
// from it and answer only what they look at.

#include "IOperation.h"
#include "ISketchupContext.h"

#include <string>
#include <vector>

namespace test_support {

// Records "start <name>" and "commit" into a log the test owns.
class RecordingOperation : public orvelle::iface::IOperation {
public:
    explicit RecordingOperation(std::vector<std::string>& log) : log_(log) {}
    void StartOperation(const char* name) override { log_.push_back(std::string("start ") + name); }
    void CommitOperation() override { log_.push_back("commit"); }

private:
    std::vector<std::string>& log_;
};

class NullContext : public orvelle::iface::ISketchupContext {
public:
    orvelle::iface::IRender* GetRender() override { return nullptr; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return nullptr; }
    orvelle::iface::ICamera* CreateCamera() override { return nullptr; }
    orvelle::iface::IEnvironment* CreateEnvironment() override { return nullptr; }
    orvelle::iface::ILibrary* GetLibrary() override { return nullptr; }
    bool SelectMaterialTool() override { return false; }
    bool SelectLightTool() override { return false; }
    orvelle::iface::IOperation* GetOperation() override { return &operation; }
    bool IsModelValid() override { return true; }

    std::vector<std::string> undo; // what the operation was asked, in order
    RecordingOperation operation{undo};
};

} // namespace test_support
