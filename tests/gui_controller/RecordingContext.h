/*
 * A fake model context for undo tests that logs each validity check and operation fetch. Its
 * operation writes start and commit calls into the same vector through a reference, so one log
 * shows them interleaved in call order. Tests flip modelValid between calls to make the model
 * close mid-scope. Every other interface method returns null or false, except GetRender, which
 * returns the render field.
 */
#pragma once
// A model context whose undo operation records every call it receives, in
// order, with the model's validity under the test's control.

#include "IOperation.h"
#include "ISketchupContext.h"

#include <string>
#include <vector>

class RecordingOperation : public orvelle::iface::IOperation {
public:
    explicit RecordingOperation(std::vector<std::string>& log) : log_(log) {}
    void StartOperation(const char* name) override { log_.push_back(std::string("start ") + name); }
    void CommitOperation() override { log_.push_back("commit"); }

private:
    // A reference, so the operation writes into the owner's log; that log must outlive it.
    std::vector<std::string>& log_;
};

class RecordingContext : public orvelle::iface::ISketchupContext {
public:
    std::vector<std::string> log;
    bool modelValid = true;
    // Declared after log, so log is constructed before the operation binds its reference to it.
    RecordingOperation operation{log};

    orvelle::iface::IRender* GetRender() override { return render; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return nullptr; }
    orvelle::iface::ICamera* CreateCamera() override { return nullptr; }
    orvelle::iface::IEnvironment* CreateEnvironment() override { return nullptr; }
    orvelle::iface::ILibrary* GetLibrary() override { return nullptr; }
    bool SelectMaterialTool() override { return false; }
    bool SelectLightTool() override { return false; }
    orvelle::iface::IOperation* GetOperation() override {
        log.push_back("get operation");
        return &operation;
    }
    bool IsModelValid() override {
        log.push_back("valid?");
        return modelValid;
    }

    // Returned by GetRender; it stays null unless a test sets it.
    orvelle::iface::IRender* render = nullptr;
};
