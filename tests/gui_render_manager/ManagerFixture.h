/*
 * Builds, for each test, a render manager on a recording render object and context, with a clock
 * that returns the fixture's `now`, and records each state, status and ended event it sends as a
 * line of text in `events`. Tests move `now`, call Start, OnTimer or FinishFrame, and compare the
 * lines; TearDown delivers what is still queued before checking that cameras and tone-map objects
 * were released and that neither the render object nor these handlers ran off the main thread.
 */
#pragma once
// A render manager wired to a scripted render object, a fake clock and an
// event sink that plays the render window's part.

#include "EventPump.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "OptionsManager.h"
#include "RenderManager.h"
#include "ToolkitEnvironment.h"
#include "ovEvents.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/thread.h>

#include <string>
#include <vector>

using namespace orvelle::testkit;

class TestManager : public RenderManager {
public:
    explicit TestManager(Clock clock) : RenderManager(std::move(clock)) {}
    using RenderManager::IsPolling;
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed moment, so elapsed times and timed saves depend only on how a test moves `now`.
        now = wxDateTime(1, wxDateTime::Jan, 2024, 12, 0, 0);
        // The options are a shared singleton, so each test starts from method 0 and no save file
        // name.
        OptionsManager::Get().SaveMethod = 0;
        OptionsManager::Get().SetSaveFileName(wxString());
        LogLines().clear();
        manager.Bind(ovEVT_RENDER_STATE,
                     [this](wxCommandEvent&) { Seen("state " + std::to_string(manager.GetState())); });
        manager.Bind(ovEVT_RENDER_STATUS,
                     [this](wxCommandEvent&) { Seen("status " + manager.GetStatusText().ToStdString()); });
        manager.Bind(ovEVT_RENDER_ENDED, [this](wxCommandEvent&) {
            Seen("ended");
            // As the render window does: fetch the image at once.
            if (fetchOnEnded) manager.GetImage();
        });
        manager.SetRenderObject(&render, &context);
    }

    void TearDown() override {
        PumpEvents();
        EXPECT_EQ(render.camerasAlive, 0) << "a camera was not released";
        EXPECT_EQ(render.toneMapsAlive, 0) << "a tone-map object was not released";
        EXPECT_FALSE(render.log.offMainThread);
        EXPECT_FALSE(sinkOffMainThread);
    }

    void Seen(const std::string& what) {
        if (!wxThread::IsMain()) sinkOffMainThread = true;
        events.push_back(what);
    }
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        return found;
    }
    // The engine reports the end of a frame, here on the UI thread.
    void FinishFrame() {
        manager.NotifyFinished();
        manager.NotifyFrameReady();
        PumpEvents();
    }

    wxDateTime now;
    RecordingRender render;
    RecordingContext context;
    // The clock reads `now` at each call, so a test that moves `now` moves the manager's time.
    TestManager manager{[this] {
        return now;
    }};
    std::vector<std::string> events;
    bool fetchOnEnded = true;
    bool sinkOffMainThread = false;
};
