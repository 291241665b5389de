// The demo's user at the add-on's windows: finds a window by its title, moves
// the pointer onto a button found by its tool tip and clicks it, reads the
// status line and the labels, types a file name into the next file dialog, and
// keeps a picture of a window; it may answer every message box with OK. It works on the same toolkit the add-on's GUI
// library runs in this process, through the toolkit's own event and dialog
// mechanisms; it knows nothing of the add-on's classes. A Ruby extension, so its
// calls keep the interpreter's lock: the handlers a click runs call back into
// Ruby.
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

// After the toolkit: both define "_", and this file translates nothing.
#undef _
#include <ruby.h>

#include <cstdint>
#include <deque>
#include <set>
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
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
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
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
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
            // A loaded machine can take seconds over reading the folder; the bound (a minute at least) only
            // keeps a dialog that never gets there from hanging the demo.
            for (int turn = 0; turn < 60000 && files->GetPath() != path; ++turn) {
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

// Presses OK in every other dialog as it comes (the add-on's boxes and the
// toolkit's), noting its title and text.
class MessageBoxAnswering : public wxModalDialogHook {
public:
    MessageBoxAnswering() { Register(); }
    std::deque<std::pair<wxString, wxString>> seen;

protected:
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<wxFileDialog*>(dialog)) return wxID_NONE;
        wxString text;
        if (const wxWindow* label = dialog->FindWindowByName("staticText", dialog)) text = label->GetLabel();
        seen.emplace_back(dialog->GetTitle(), text);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

MessageBoxAnswering* answering = nullptr;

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
    auto* frame = window ? dynamic_cast<wxFrame*>(window) : nullptr;
    wxStatusBar* status = frame ? frame->GetStatusBar() : nullptr;
    const int index = NUM2INT(field);
    if (!status || index < 0 || index >= status->GetFieldsCount()) return Qnil;
    return RubyText(status->GetStatusText(index));
}

void CollectLabels(wxWindow* parent, VALUE labels) {
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown()) continue;
        if (auto* text = dynamic_cast<wxStaticText*>(child)) rb_ary_push(labels, RubyText(text->GetLabel()));
        CollectLabels(child, labels);
    }
}

// The texts of the labels the window shows, in the order of its children; nil
// when no such window is shown.
VALUE Labels(VALUE, VALUE title) {
    wxTopLevelWindow* window = FindShownWindow(Text(title));
    if (!window) return Qnil;
    VALUE labels = rb_ary_new();
    CollectLabels(window, labels);
    return labels;
}

// The window as the toolkit draws it (not a grab of the screen) written as a PNG
// file; false when it is not shown, draws nothing or draws one flat colour.
VALUE Picture(VALUE, VALUE title, VALUE path) {
    // Read before anything is held: a path that is no string raises here.
    const std::string file = StringValueCStr(path);
    wxTopLevelWindow* window = FindShownWindow(Text(title));
    if (!window) return Qfalse;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    // Mapping and laying out a window just shown takes a few turns of the loop, and on a loaded machine seconds;
    // the bound (a minute at least) only keeps a window that is never mapped from hanging the demo.
    for (int turn = 0; turn < 6000 && !gtk_widget_is_drawable(widget); ++turn) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(10000);
    }
    for (int tick = 0; tick < 5; ++tick) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(20000);
    }
    const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    if (width <= 1 || height <= 1) return Qfalse;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::set<uint32_t> colours;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height && colours.size() < 3; ++y)
        for (int x = 0; x < width && colours.size() < 3; ++x)
            colours.insert(*reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xffffffu);
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written && colours.size() > 2 ? Qtrue : Qfalse;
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

VALUE AnswerMessageBoxes(VALUE) {
    if (!answering) answering = new MessageBoxAnswering;
    return Qtrue;
}

// [title, text] of each box answered so far.
VALUE MessageBoxes(VALUE) {
    VALUE boxes = rb_ary_new();
    if (answering)
        for (const auto& [title, text] : answering->seen)
            rb_ary_push(boxes, rb_ary_new_from_args(2, RubyText(title), RubyText(text)));
    return boxes;
}

extern "C" __attribute__((visibility("default"))) void Init_demo_user() {
    VALUE user = rb_define_module("DemoUser");
    rb_define_module_function(user, "window_shown?", RUBY_METHOD_FUNC(WindowShown), 1);
    rb_define_module_function(user, "enabled?", RUBY_METHOD_FUNC(ButtonEnabled), 2);
    rb_define_module_function(user, "click", RUBY_METHOD_FUNC(Click), 2);
    rb_define_module_function(user, "status", RUBY_METHOD_FUNC(StatusText), 2);
    rb_define_module_function(user, "labels", RUBY_METHOD_FUNC(Labels), 1);
    rb_define_module_function(user, "picture", RUBY_METHOD_FUNC(Picture), 2);
    rb_define_module_function(user, "type_into_next_file_dialog", RUBY_METHOD_FUNC(TypeIntoNextFileDialog), 1);
    rb_define_module_function(user, "file_names_waiting", RUBY_METHOD_FUNC(FileNamesWaiting), 0);
    rb_define_module_function(user, "answer_message_boxes", RUBY_METHOD_FUNC(AnswerMessageBoxes), 0);
    rb_define_module_function(user, "message_boxes", RUBY_METHOD_FUNC(MessageBoxes), 0);
}
