// The demo's user at the add-on's windows: finds a window by its title, moves
// the pointer onto a button found by its tool tip and clicks it, reads the
// status line, and types a file name into the next file dialog. It works on the
// same toolkit the add-on's GUI library runs in this process, through the
// toolkit's own event and dialog mechanisms; it knows nothing of the add-on's
// classes. A Ruby extension, so its calls keep the interpreter's lock: the
// handlers a click runs call back into Ruby.
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

// After the toolkit: both define "_", and this file translates nothing.
#undef _
#include <ruby.h>

#include <deque>
#include <string>

namespace {

wxString Text(VALUE value) {
    return wxString::FromUTF8(StringValueCStr(value));
}

VALUE RubyText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return rb_utf8_str_new(utf8.data(), static_cast<long>(utf8.length()));
}

wxTopLevelWindow* FindShownWindow(const wxString& title) {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = wxDynamicCast(window, wxTopLevelWindow);
        if (top && top->IsShown() && top->GetTitle() == title) return top;
    }
    return nullptr;
}

wxWindow* FindByToolTip(wxWindow* parent, const wxString& tip) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsShown() && child->GetToolTipText() == tip) return child;
        if (wxWindow* found = FindByToolTip(child, tip)) return found;
    }
    return nullptr;
}

wxWindow* FindButton(VALUE title, VALUE tip) {
    wxTopLevelWindow* window = FindShownWindow(Text(title));
    return window ? FindByToolTip(window, Text(tip)) : nullptr;
}

void SendMouse(wxWindow* target, wxEventType type, bool leftDown) {
    wxMouseEvent event(type);
    event.SetEventObject(target);
    event.SetId(target->GetId());
    event.SetPosition(wxPoint(target->GetClientSize().x / 2, target->GetClientSize().y / 2));
    event.SetLeftDown(leftDown);
    target->GetEventHandler()->ProcessEvent(event);
}

// Types each queued path into the next file dialog and presses its OK button
// once the dialog shows; the toolkit's file dialog passes the hook twice in one
// showing.
class FileDialogTyping : public wxModalDialogHook {
public:
    FileDialogTyping() { Register(); }
    void Queue(const wxString& path) { paths.push_back(path); }
    size_t Waiting() const { return paths.size(); }

protected:
    int Enter(wxDialog* dialog) override {
        auto* files = wxDynamicCast(dialog, wxFileDialog);
        if (!files || dialog == showing || paths.empty()) return wxID_NONE;
        showing = dialog;
        const wxString path = paths.front();
        paths.pop_front();
        dialog->CallAfter([files, path] {
            // This toolkit's dialog reads a typed path back as folder and
            // name, and changes folders while its loop runs.
            const wxFileName typed(path);
            files->SetDirectory(typed.GetPath());
            files->SetFilename(typed.GetFullName());
            for (int turn = 0; turn < 5000 && files->GetPath() != path; ++turn) {
                while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
                g_usleep(1000);
            }
            files->EndModal(files->GetPath() == path ? wxID_OK : wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == showing && !dialog->IsModal()) showing = nullptr;
    }

private:
    std::deque<wxString> paths;
    wxDialog* showing = nullptr;
};

FileDialogTyping* typing = nullptr;

VALUE WindowShown(VALUE, VALUE title) {
    return FindShownWindow(Text(title)) ? Qtrue : Qfalse;
}

VALUE ButtonEnabled(VALUE, VALUE title, VALUE tip) {
    wxWindow* button = FindButton(title, tip);
    return button && button->IsEnabled() ? Qtrue : Qfalse;
}

// The pointer enters the button, presses, releases and leaves: a click as the
// button sees one. False when the button is not there or disabled.
VALUE Click(VALUE, VALUE title, VALUE tip) {
    wxWindow* button = FindButton(title, tip);
    if (!button || !button->IsEnabled()) return Qfalse;
    SendMouse(button, wxEVT_ENTER_WINDOW, false);
    SendMouse(button, wxEVT_LEFT_DOWN, true);
    SendMouse(button, wxEVT_LEFT_UP, false);
    // The click may have closed or rebuilt the window.
    if (wxWindow* still = FindButton(title, tip)) SendMouse(still, wxEVT_LEAVE_WINDOW, false);
    return Qtrue;
}

VALUE StatusText(VALUE, VALUE title, VALUE field) {
    wxTopLevelWindow* window = FindShownWindow(Text(title));
    auto* frame = window ? wxDynamicCast(window, wxFrame) : nullptr;
    wxStatusBar* status = frame ? frame->GetStatusBar() : nullptr;
    const int index = NUM2INT(field);
    if (!status || index < 0 || index >= status->GetFieldsCount()) return Qnil;
    return RubyText(status->GetStatusText(index));
}

VALUE TypeIntoNextFileDialog(VALUE, VALUE path) {
    if (!typing) typing = new FileDialogTyping;
    typing->Queue(Text(path));
    return Qnil;
}

VALUE FileNamesWaiting(VALUE) {
    return INT2NUM(typing ? static_cast<int>(typing->Waiting()) : 0);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void Init_demo_user() {
    VALUE user = rb_define_module("DemoUser");
    rb_define_module_function(user, "window_shown?", RUBY_METHOD_FUNC(WindowShown), 1);
    rb_define_module_function(user, "enabled?", RUBY_METHOD_FUNC(ButtonEnabled), 2);
    rb_define_module_function(user, "click", RUBY_METHOD_FUNC(Click), 2);
    rb_define_module_function(user, "status", RUBY_METHOD_FUNC(StatusText), 2);
    rb_define_module_function(user, "type_into_next_file_dialog", RUBY_METHOD_FUNC(TypeIntoNextFileDialog), 1);
    rb_define_module_function(user, "file_names_waiting", RUBY_METHOD_FUNC(FileNamesWaiting), 0);
}
