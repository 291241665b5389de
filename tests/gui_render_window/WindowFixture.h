#pragma once
// A shown Onyx render window bound to the scripted render object, its dialogs
// answered by script, and the log lines it wrote.

#include "OptionsManager.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "ScriptedDialogs.h"
#include "WindowFakes.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>

#include <chrono>
#include <string>
#include <vector>

// The per-user data folder of this run, and the log lines written so far.
wxString TestFolder();
std::vector<wxString>& LogLines();
bool Logged(const wxString& start);

// One turn of the host's loop: the toolkit's sources (timers among them), then
// the queued events and idle work.
inline void Turn() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Turns the loop until the condition holds or the time is up; true if it held.
template <class Condition>
bool TurnUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Turn();
        g_usleep(1000);
    }
    return true;
}

inline void TurnFor(std::chrono::milliseconds time) {
    TurnUntil([] { return false; }, time);
}

class WindowTest : public ::testing::Test {
public:
    void SetUp() override {
        OptionsManager& options = OptionsManager::Get();
        options.SetDefaults(ORVELLE_PLUGIN_DIR, "");
        options.ClearDialogAnswers();
        options.SetSaveFileName(wxString());
        LogLines().clear();
        render.preset = L"RenderSettings/Express/1) Easy/02. Low.xml";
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
    int FieldWidth(int field) const { return window->GetStatusLine()->GetStatusWidth(field); }

    ScriptedDialogs dialogs;
    WindowRender render;
    FakeContext context;
    RenderOnyx* window = nullptr;
};
