/*
 * Test base that shows one page of type Page, filling a plain frame, over a fresh recording Model
 * for each test. SetUp makes the frame and the page, Bind hands the page the model's render object
 * and undo context, and Taken drains the shared log so each check sees only the writes and steps
 * since the one before. TearDown destroys the frame and pumps events so the page is gone before
 * the model it points at.
 */
#pragma once
// A render window page alone in a plain frame over a recording model.

#include "EventPump.h"
#include "ExpandedComboBox.h"
#include "PageFakes.h"
#include "ScreenSaver.h"
#include "Spinner.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace pages_test {

using namespace orvelle::testkit;

template <class Page>
class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(40, 40), FrameSize());
        page = new Page(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND, 0);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    // Derived fixtures override this when their page needs more or less room.
    virtual wxSize FrameSize() const { return wxSize(320, 560); }

    void Bind() { page->SetRender(&model.render, &model.context); }

    // Sends the page a pointer-enter event through its own handler, as if the mouse had moved over
    // it.
    void EnterPage() {
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        enter.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(enter);
    }
    // The writes and steps since the last call.
    Log Taken() {
        // Swapping leaves the model's log empty, so the next call starts from nothing.
        Log taken;
        taken.swap(model.log);
        return taken;
    }

    Model model;
    wxFrame* frame = nullptr;
    Page* page = nullptr;
};

} // namespace pages_test
