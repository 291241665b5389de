#pragma once
// A render window page alone in a plain frame over a recording model, with the
// ways a user drives its controls.

#include "ControlsEnvironment.h"
#include "ExpandedComboBox.h"
#include "PageFakes.h"
#include "Screens.h"
#include "Spinner.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace pages_test {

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
    virtual wxSize FrameSize() const { return wxSize(320, 560); }

    void Bind() { page->SetRender(&model.render, &model.context); }

    // An entry chosen in a drop-down, as the box announces it to its owner.
    static void Choose(ExpandedComboBox* box, int index) {
        box->GetPopup()->SetSelection(index); // committed, as a click commits it
        wxCommandEvent choice(wxEVT_CHOICE, box->GetId());
        choice.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(choice);
    }
    template <class AnySpinner>
    static void Type(AnySpinner* spinner, const wxString& text) {
        spinner->GetTextField()->SetValue(text);
    }
    static void Tick(wxCheckBox* box, bool value) {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(value ? 1 : 0);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void EnterPage() {
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        enter.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(enter);
    }
    // The writes and steps since the last call.
    Log Taken() {
        Log taken;
        taken.swap(model.log);
        return taken;
    }

    Model model;
    wxFrame* frame = nullptr;
    Page* page = nullptr;
};

} // namespace pages_test
