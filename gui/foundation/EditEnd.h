#pragma once
// When the user's typing in a text field ends: at Enter, when the focus leaves
// the field, or after a pause in the typing. The field's owner takes the typed
// text then, once however many keys it took, so that one typed value is one
// change of the model and one undo step.

#include "DebounceTimer.h"

#include <functional>

class wxCommandEvent;
class wxFocusEvent;
class wxTextCtrl;
class wxWindow;

class EditEnd {
public:
    // How long the keys rest before the typing counts as ended.
    static constexpr int PauseMs = 1000;

    // `take` runs when typing ends, only when something was typed since it last ran; `finish` runs after it when
    // the edit ends by Enter or by the focus leaving, typed or not: the moment the field shows the value in use
    // again. Enter reaches the field only when it was made with wxTE_PROCESS_ENTER.
    EditEnd(wxTextCtrl* field, std::function<void()> take, std::function<void()> finish);
    ~EditEnd();

    EditEnd(const EditEnd&) = delete;
    EditEnd& operator=(const EditEnd&) = delete;

    // The user changed the field's text: the typing goes on, and the pause starts again.
    void Typed();
    // The owner wrote the field itself: what was typed is gone and nothing is left to take.
    void Drop();
    // Takes what was typed now, without waiting for the typing to end; nothing when nothing is pending.
    void Take();
    bool IsPending() const { return pending; }

    // Takes what is still being typed in every field inside the window (the window included). A page calls this
    // before it loads other values or another object, so that a typed value goes into what it was typed for.
    static void TakeWithin(const wxWindow* window);
    // Whether a field inside the window (the window included) holds typing not taken yet.
    static bool PendingWithin(const wxWindow* window);

private:
    void OnText(wxCommandEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnFocusLeft(wxFocusEvent& event);
    void End();

    wxTextCtrl* const field;
    const std::function<void()> take;
    const std::function<void()> finish;
    DebounceTimer pause;
    bool pending = false;
};
