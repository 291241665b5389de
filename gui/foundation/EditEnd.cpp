#include "EditEnd.h"

#include <wx/textctrl.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Every watch alive, for the pages that take what is typed before they load.
std::set<EditEnd*>& LiveWatches() {
    static std::set<EditEnd*> watches;
    return watches;
}

bool IsWithin(const wxWindow* window, const wxWindow* root) {
    for (; window; window = window->GetParent())
        if (window == root) return true;
    return false;
}

} // namespace

EditEnd::EditEnd(wxTextCtrl* field, std::function<void()> take, std::function<void()> finish)
    : field(field), take(std::move(take)), finish(std::move(finish)), pause(PauseMs, [this] { Take(); }) {
    field->Bind(wxEVT_TEXT, &EditEnd::OnText, this);
    field->Bind(wxEVT_TEXT_ENTER, &EditEnd::OnEnter, this);
    field->Bind(wxEVT_KILL_FOCUS, &EditEnd::OnFocusLeft, this);
    LiveWatches().insert(this);
}

// The field outlives its watch (a window's children go after its members), and
// may still report while it is taken down.
EditEnd::~EditEnd() {
    LiveWatches().erase(this);
    field->Unbind(wxEVT_TEXT, &EditEnd::OnText, this);
    field->Unbind(wxEVT_TEXT_ENTER, &EditEnd::OnEnter, this);
    field->Unbind(wxEVT_KILL_FOCUS, &EditEnd::OnFocusLeft, this);
}

void EditEnd::Typed() {
    pending = true;
    pause.Restart();
}

// Collected first: an owner taking its value may make or remove fields.
void EditEnd::TakeWithin(const wxWindow* window) {
    std::vector<EditEnd*> waiting;
    for (EditEnd* watch : LiveWatches())
        if (watch->pending && IsWithin(watch->field, window)) waiting.push_back(watch);
    for (EditEnd* watch : waiting)
        if (LiveWatches().count(watch)) watch->Take();
}

bool EditEnd::PendingWithin(const wxWindow* window) {
    for (const EditEnd* watch : LiveWatches())
        if (watch->pending && IsWithin(watch->field, window)) return true;
    return false;
}

void EditEnd::Drop() {
    pause.Stop();
    pending = false;
}

// Only the user's changes arrive here: the owners write the field without its notification.
void EditEnd::OnText(wxCommandEvent& event) {
    event.Skip();
    Typed();
}

void EditEnd::OnEnter(wxCommandEvent&) {
    End();
}

void EditEnd::OnFocusLeft(wxFocusEvent& event) {
    event.Skip();
    End();
}

// Cleared before the owner runs, so that what the owner does (an announcement
// whose handler writes the field) starts from a taken edit.
void EditEnd::Take() {
    pause.Stop();
    if (!pending) return;
    pending = false;
    if (take) take();
}

void EditEnd::End() {
    Take();
    if (finish) finish();
}
