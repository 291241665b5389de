#pragma once
// A shown Onyx render window bound to the scripted render object over a scene
// of pages and layers, its dialogs answered by script, and the log lines it wrote.

#include "DialogAnswers.h"
#include "EventPump.h"
#include "OptionsManager.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "ToolkitEnvironment.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "RecordingScene.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

using namespace orvelle::testkit;

class WindowTest : public ::testing::Test {
public:
    void SetUp() override {
        OptionsManager& options = OptionsManager::Get();
        options.SetDefaults(ORVELLE_PLUGIN_DIR, "");
        options.ClearDialogAnswers();
        options.SetSaveFileName(wxString());
        LogLines().clear();
        render.preset = L"RenderSettings/Express/1) Easy/02. Low.xml";
        render.exportResult = true;
        render.saveResult = true;
        render.camera.altIndex = 0;
        render.sceneIterator = &scene;
        // The test's own reference: the window's release never deletes the fake.
        render.AddReference();
        window = new RenderOnyx(nullptr, wxPoint(30, 30), wxSize(900, 600));
        window->Show();
        window->SetRender(&render, &context);
    }
    void TearDown() override {
        window->SetRender(nullptr, nullptr);
        window->Destroy();
        Turn();
        EXPECT_TRUE(dialogs.AllUsed()) << "a scripted answer was not asked for";
        EXPECT_EQ(render.camerasAlive, 0) << "a camera was not released";
    }
    RenderManager& Manager() const { return *window->GetRenderManager(); }
    wxString Status(int field) const { return window->GetStatusLine()->GetStatusText(field); }
    // The width the field shows, its frame left out.
    int FieldWidth(int field) const {
        wxRect shown;
        return window->GetStatusLine()->GetFieldRect(field, shown) ? shown.width : -1;
    }

    DialogAnswers dialogs;
    RecordingScene scene;
    RecordingRender render;
    RecordingContext context;
    RenderOnyx* window = nullptr;
};
