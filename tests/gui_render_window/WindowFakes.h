#pragma once
// The scripted render object of the render manager's tests, given what the
// window asks of it besides: a stored preset, a selection, a scene export and
// a host-view snapshot that record their calls, the view number kept on the
// camera record, and a scene iterator with pages and layers.

#include "FakeRender.h"
#include "RecordingScene.h"

#include <wx/filefn.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class WindowRender : public FakeRender {
public:
    WindowRender() { camera.altIndex = 0; }
    void GetPreset(wchar_t* buffer, int length) override {
        const std::wstring cut = preset.substr(0, static_cast<std::size_t>(length - 1));
        std::copy(cut.begin(), cut.end(), buffer);
        buffer[cut.size()] = L'\0';
    }
    void SetPreset(const wchar_t* path) override {
        preset = path;
        log.Record("set preset");
    }
    bool HasSelection() override { return selection; }
    bool ExportScene(const wchar_t* path, int mode, int threads) override {
        log.Record("export " + std::to_string(mode));
        exportPath = path;
        exportFolder = wxGetCwd();
        if (exportThrows) throw std::runtime_error("the build failed");
        return exportResult;
    }
    bool SaveImage(const wchar_t* path) override {
        log.Record("save view");
        viewPath = path;
        return true;
    }
    bool StopTracingNextPass() override {
        log.Record("stop next pass");
        return true;
    }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return &scene; }

    std::wstring preset;
    bool selection = false;
    bool exportResult = true;
    bool exportThrows = false;
    std::wstring exportPath;
    wxString exportFolder;
    std::wstring viewPath;
    orvelle::testkit::RecordingScene scene;
};
