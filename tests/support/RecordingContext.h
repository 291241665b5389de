#pragma once
// A model context over what the test hands it (a render object, a scene iterator, an environment maker; none
// unless given), whose model is valid unless the test says otherwise. One log, in order, holds what its undo
// operation is asked, the tools it is asked to select and, when `recordsAsks` is set, every time the GUI asks for
// the operation or the model's validity; the test may own the log, to share it with other fakes.

#include "IEnvironment.h"
#include "ISketchupContext.h"
#include "RecordingOperation.h"

#include <functional>
#include <string>
#include <vector>

namespace orvelle::testkit {

class RecordingContext : public orvelle::iface::ISketchupContext {
public:
    using Log = std::vector<std::string>;

    // Not delegating: naming a member before the object's constructor has begun is undefined.
    RecordingContext() : log(own), operation(own) {}
    explicit RecordingContext(Log& log) : log(log), operation(log) {}
    RecordingContext(const RecordingContext&) = delete;
    RecordingContext& operator=(const RecordingContext&) = delete;

    orvelle::iface::IRender* GetRender() override { return render; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return scene; }
    orvelle::iface::ICamera* CreateCamera() override { return nullptr; }
    orvelle::iface::IEnvironment* CreateEnvironment() override { return environment ? environment() : nullptr; }
    orvelle::iface::ILibrary* GetLibrary() override { return nullptr; }
    bool SelectMaterialTool() override { return Tool("material tool"); }
    bool SelectLightTool() override { return Tool("light tool"); }
    orvelle::iface::IOperation* GetOperation() override {
        if (recordsAsks) log.push_back("get operation");
        return &operation;
    }
    bool IsModelValid() override {
        if (recordsAsks) log.push_back("valid?");
        return modelValid;
    }

private:
    Log own;

public:
    Log& log;
    bool recordsAsks = false;
    bool modelValid = true;
    bool selectsTools = false; // whether a tool asked for is selected
    orvelle::iface::IRender* render = nullptr;
    orvelle::iface::ISceneIterator* scene = nullptr;
    std::function<orvelle::iface::IEnvironment*()> environment;

private:
    bool Tool(const char* name) {
        if (selectsTools) log.push_back(name);
        return selectsTools;
    }

    RecordingOperation operation;
};

} // namespace orvelle::testkit
