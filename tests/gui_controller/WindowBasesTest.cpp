// The Onyx window bases: which events reach which hook, what a hook that does
// not skip stops, the enter-window propagation, child routing, the text-colour
// walk and the dock art's colours.

#include "ApplyWindowTextColour.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "ovAuiDockArt.h"
#include "ovFrame.h"
#include "ovPanel.h"
#include "ovSimplePanel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace orvelle::testkit;

// Registers the toolkit environment for every test in the program, with toolkit logging on and no
// image handlers.
static auto* const environment = ::testing::AddGlobalTestEnvironment(
    new ToolkitEnvironment({.log = ToolkitSetup::Log::toolkit, .imageHandlers = false}));

namespace {

using Log = std::vector<std::string>;

// One hooked event type and the event that exercises it.
struct RoutedEvent {
    wxEventType type;
    // Returns a new event that the caller owns; ExpectRouting wraps it in a unique_ptr.
    std::function<wxEvent*()> make;
};

// Mouse and key events are built with only a type: no position, buttons or key code.
wxEvent* Mouse(wxEventType type) {
    return new wxMouseEvent(type);
}
wxEvent* Key(wxEventType type) {
    return new wxKeyEvent(type);
}

const std::vector<RoutedEvent>& AllRoutedTypes() {
    // Sixteen types: the fifteen a frame hooks, plus wxEVT_LEFT_DCLICK, which only panels hook, so
    // for the frame it is an unhooked type. The vector is built once, on the first call.
    static const std::vector<RoutedEvent> events = {
        {wxEVT_CLOSE_WINDOW,
         [] {
             return new wxCloseEvent(wxEVT_CLOSE_WINDOW);
         }},
        {wxEVT_SIZE,
         [] {
             // wxSizeEvent and wxMoveEvent set their own event type. wxShowEvent(0, true) is a
             // show event for id 0.
             return new wxSizeEvent(wxSize(10, 10));
         }},
        {wxEVT_ACTIVATE,
         [] {
             return new wxActivateEvent(wxEVT_ACTIVATE, true);
         }},
        {wxEVT_KEY_DOWN,
         [] {
             return Key(wxEVT_KEY_DOWN);
         }},
        {wxEVT_KEY_UP,
         [] {
             return Key(wxEVT_KEY_UP);
         }},
        {wxEVT_CHAR,
         [] {
             return Key(wxEVT_CHAR);
         }},
        {wxEVT_SET_FOCUS,
         [] {
             return new wxFocusEvent(wxEVT_SET_FOCUS);
         }},
        {wxEVT_MOVE,
         [] {
             return new wxMoveEvent(wxPoint(1, 1));
         }},
        {wxEVT_LEFT_DCLICK,
         [] {
             return Mouse(wxEVT_LEFT_DCLICK);
         }},
        {wxEVT_LEFT_UP,
         [] {
             return Mouse(wxEVT_LEFT_UP);
         }},
        {wxEVT_RIGHT_UP,
         [] {
             return Mouse(wxEVT_RIGHT_UP);
         }},
        {wxEVT_LEFT_DOWN,
         [] {
             return Mouse(wxEVT_LEFT_DOWN);
         }},
        {wxEVT_RIGHT_DOWN,
         [] {
             return Mouse(wxEVT_RIGHT_DOWN);
         }},
        {wxEVT_MOTION,
         [] {
             return Mouse(wxEVT_MOTION);
         }},
        {wxEVT_ENTER_WINDOW,
         [] {
             return Mouse(wxEVT_ENTER_WINDOW);
         }},
        {wxEVT_SHOW,
         [] {
             return new wxShowEvent(0, true);
         }},
    };
    return events;
}

// Overrides every hook: records its name and skips or stops by the flag.
// The same body serves the three bases through this template.
template <class Base>
class Recording : public Base {
public:
    // The remaining arguments go unchanged to the base window's constructor. log_ is kept by
    // reference, so the Log must outlive the window.
    template <class... Args>
    explicit Recording(Log& log, bool skip, Args&&... args)
        : Base(std::forward<Args>(args)...), log_(log), skip_(skip) {}

// A skipping hook runs the base's default too, so its extra work (the panels'
// enter-window propagation) stays in effect.
#define OV_RECORD(hook, EventClass)         \
    void hook(EventClass& event) override { \
        log_.push_back(#hook);              \
        if (skip_)                          \
            Base::hook(event);              \
        else                                \
            event.Skip(false);              \
    }
    // Each line overrides one hook. For example, OV_RECORD(OnSize, wxSizeEvent) becomes an OnSize
    // override that logs "OnSize", then either runs the base OnSize or stops the event with
    // Skip(false).
    OV_RECORD(OnClose, wxCloseEvent)
    OV_RECORD(OnSize, wxSizeEvent)
    OV_RECORD(OnActivate, wxActivateEvent)
    OV_RECORD(OnKeyDown, wxKeyEvent)
    OV_RECORD(OnKeyUp, wxKeyEvent)
    OV_RECORD(OnChar, wxKeyEvent)
    OV_RECORD(OnSetFocus, wxFocusEvent)
    OV_RECORD(OnMove, wxMoveEvent)
    OV_RECORD(OnLeftUp, wxMouseEvent)
    OV_RECORD(OnRightUp, wxMouseEvent)
    OV_RECORD(OnLeftDown, wxMouseEvent)
    OV_RECORD(OnRightDown, wxMouseEvent)
    OV_RECORD(OnMotion, wxMouseEvent)
    OV_RECORD(OnEnterWindow, wxMouseEvent)
#undef OV_RECORD

    Log& log_;
    // True chains each hook to the base's; false stops the event inside the hook.
    bool skip_;
};

// Adds OnShow, which the template does not cover. It passes skip_ straight to Skip instead of
// calling a base hook.
class RecordingFrame : public Recording<ovFrame> {
public:
    RecordingFrame(Log& log, bool skip)
        : Recording(log, skip, nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(200, 200), wxDEFAULT_FRAME_STYLE,
                    "frame") {}
    void OnShow(wxShowEvent& event) override {
        log_.push_back("OnShow");
        event.Skip(skip_);
    }
};

// Serves both ovPanel and ovSimplePanel. log_ and skip_ live in a dependent base, so they must be
// reached through this->.
template <class PanelBase>
class RecordingPanel : public Recording<PanelBase> {
public:
    RecordingPanel(Log& log, bool skip, wxWindow* parent)
        : Recording<PanelBase>(log, skip, parent, wxID_ANY, wxDefaultPosition, wxSize(50, 50), 0, "panel") {}
    void OnLeftDClick(wxMouseEvent& event) override {
        this->log_.push_back("OnLeftDClick");
        event.Skip(this->skip_);
    }
};

// The hook name each type must log on a frame: fifteen entries.
const std::map<wxEventType, std::string> kFrameHooks = {
    {wxEVT_CLOSE_WINDOW, "OnClose"}, {wxEVT_SIZE, "OnSize"},
    {wxEVT_ACTIVATE, "OnActivate"},  {wxEVT_KEY_DOWN, "OnKeyDown"},
    {wxEVT_KEY_UP, "OnKeyUp"},       {wxEVT_CHAR, "OnChar"},
    {wxEVT_SET_FOCUS, "OnSetFocus"}, {wxEVT_MOVE, "OnMove"},
    {wxEVT_LEFT_UP, "OnLeftUp"},     {wxEVT_RIGHT_UP, "OnRightUp"},
    {wxEVT_LEFT_DOWN, "OnLeftDown"}, {wxEVT_RIGHT_DOWN, "OnRightDown"},
    {wxEVT_MOTION, "OnMotion"},      {wxEVT_ENTER_WINDOW, "OnEnterWindow"},
    {wxEVT_SHOW, "OnShow"},
};

// Panels drop wxEVT_SHOW and add wxEVT_LEFT_DCLICK, so they too hook fifteen types.
std::map<wxEventType, std::string> PanelHooks() {
    auto hooks = kFrameHooks;
    hooks.erase(wxEVT_SHOW);
    hooks[wxEVT_LEFT_DCLICK] = "OnLeftDClick";
    return hooks;
}

// Count never calls Skip, so processing stops in this handler once it runs.
struct Counter : wxEvtHandler {
    int count = 0;
    void Count(wxEvent&) { ++count; }
};

// Sends every routed type to the window and checks, per type: the hook that
// ran (if any) and whether the window's own handler still saw the event.
void ExpectRouting(wxWindow* window, Log& log, bool hooksSkip, const std::map<wxEventType, std::string>& hooks) {
    // For each type, a fresh Counter and a cleared log mean that only this event's effects are
    // measured.
    for (const RoutedEvent& routed : AllRoutedTypes()) {
        // The window's own handler stops the event, so no default handling
        // (a close destroying the frame) runs during the test.
        Counter own;
        // The count tells whether the event got past the hook to the window's own handler.
        window->Connect(routed.type, wxEventHandler(Counter::Count), nullptr, &own);
        log.clear();
        std::unique_ptr<wxEvent> event(routed.make());
        event->SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(*event);
        // The counter is disconnected before it leaves scope, so the window never keeps a handler
        // pointing at a dead object.
        window->Disconnect(routed.type, wxEventHandler(Counter::Count), nullptr, &own);
        const int reachedWindow = own.count;

        const auto hook = hooks.find(routed.type);
        // Names the hook, or the numeric type when unhooked, so a failure shows which event it
        // concerns.
        SCOPED_TRACE(hook == hooks.end() ? std::string("unhooked type ") + std::to_string(routed.type) : hook->second);
        // An unhooked type must log nothing and reach the handler once. A hooked type must log
        // exactly its hook, and reach the handler once when the hook skips and not at all when it
        // stops.
        if (hook == hooks.end()) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(reachedWindow, 1);
        } else {
            EXPECT_EQ(log, Log{hook->second});
            EXPECT_EQ(reachedWindow, hooksSkip ? 1 : 0);
        }
    }
}

} // namespace

// Runs once with skipping hooks and once with stopping ones. The close is stopped either way, so
// the frame can be deleted directly.
TEST(WindowBases, FrameRoutesItsFifteenTypesToTheirHooks) {
    for (bool skip : {true, false}) {
        Log log;
        auto* frame = new RecordingFrame(log, skip);
        ExpectRouting(frame, log, skip, kFrameHooks);
        delete frame;
    }
}

// The panels are children of the plain host frame and are deleted with it. Each skip value builds
// one panel of each kind.
TEST(WindowBases, PanelsRouteTheirFifteenTypesToTheirHooks) {
    auto* frame =
        new ovFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(200, 200), wxDEFAULT_FRAME_STYLE, "frame");
    for (bool skip : {true, false}) {
        Log log;
        ExpectRouting(new RecordingPanel<ovPanel>(log, skip, frame), log, skip, PanelHooks());
        ExpectRouting(new RecordingPanel<ovSimplePanel>(log, skip, frame), log, skip, PanelHooks());
    }
    delete frame;
}

// The hook map is empty, so every type must reach each window's own handler exactly once. The log
// is never written.
TEST(WindowBases, PlainBasesPassEveryEventOn) {
    Log unused;
    auto* frame =
        new ovFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(200, 200), wxDEFAULT_FRAME_STYLE, "frame");
    ExpectRouting(frame, unused, true, {});
    ExpectRouting(new ovPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"), unused, true, {});
    ExpectRouting(new ovSimplePanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"), unused, true, {});
    delete frame;
}

// The frame keeps exactly the style it was given. The panels add wxCLIP_CHILDREN to the
// wxTAB_TRAVERSAL they were given.
TEST(WindowBases, PanelsAreBuiltWithClippedChildrenAndTheGivenStyle) {
    auto* frame = new ovFrame(nullptr, wxID_ANY, "f", wxDefaultPosition, wxDefaultSize, wxCAPTION, "name");
    EXPECT_EQ(frame->GetWindowStyleFlag(), wxCAPTION);
    auto* panel = new ovPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "p");
    auto* simple = new ovSimplePanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "s");
    for (wxWindow* window : {static_cast<wxWindow*>(panel), static_cast<wxWindow*>(simple)}) {
        EXPECT_TRUE(window->HasFlag(wxCLIP_CHILDREN));
        EXPECT_TRUE(window->HasFlag(wxTAB_TRAVERSAL));
    }
    delete frame;
}

// The default close of the plain frame schedules its deletion. The keeper's stopping hook prevents
// that, so it is not scheduled and is deleted by hand after the pump has run the scheduled
// deletion.
TEST(WindowBases, DefaultCloseDestroysTheFrameAndAStoppingHookKeepsIt) {
    auto* plain =
        new ovFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    Log log;
    auto* keeper = new RecordingFrame(log, false);
    plain->Close();
    keeper->Close();
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plain));
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(keeper));
    EXPECT_EQ(log, Log{"OnClose"});
    PumpEvents();
    delete keeper;
}

// Each skipping OnEnterWindow runs the base hook, which passes the event to the parent. At each
// level the hook logs before the bound lambda, from inner to outer to frame, and the frame
// forwards it no further.
TEST(WindowBases, EnterWindowTravelsUpThroughEveryOnyxParent) {
    Log log;
    auto* frame = new RecordingFrame(log, true);
    auto* outer = new RecordingPanel<ovPanel>(log, true, frame);
    auto* inner = new RecordingPanel<ovPanel>(log, true, outer);
    // Each level names itself, so the order of arrival is visible.
    frame->Bind(wxEVT_ENTER_WINDOW, [&](wxMouseEvent& e) {
        log.push_back("frame");
        e.Skip();
    });
    outer->Bind(wxEVT_ENTER_WINDOW, [&](wxMouseEvent& e) {
        log.push_back("outer");
        e.Skip();
    });
    inner->Bind(wxEVT_ENTER_WINDOW, [&](wxMouseEvent& e) {
        log.push_back("inner");
        e.Skip();
    });

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(inner);
    inner->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(log, (Log{"OnEnterWindow", "inner", "OnEnterWindow", "outer", "OnEnterWindow", "frame"}));

    // Other mouse events stay in their window.
    log.clear();
    // Left-up runs the base hook too, because skip is on, but it is not passed to the parent, so
    // only the inner hook logs.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(inner);
    inner->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(log, Log{"OnLeftUp"});
    delete frame;
}

TEST(WindowBases, ChildMouseEventsAreRoutedOnlyWhileThePanelsOwnHandlerIsOnTop) {
    auto* frame = new ovFrame(nullptr, wxID_ANY, "f", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "f");
    Log log;
    auto* routed = new RecordingPanel<ovPanel>(log, false, frame);
    auto* blocked = new RecordingPanel<ovPanel>(log, false, frame);
    auto* routedChild = new wxWindow(routed, wxID_ANY);
    auto* blockedChild = new wxWindow(blocked, wxID_ANY);
    auto* extra = new wxEvtHandler;
    blocked->PushEventHandler(extra);

    // Routing for blocked is set up while an extra handler sits on top of the panel, so none is
    // set up. Popping and deleting that handler afterwards does not add it.
    routed->RouteChildMouseEvents(routedChild);
    blocked->RouteChildMouseEvents(blockedChild);
    blocked->PopEventHandler(true);

    // Double-click, left-up, right-up and motion on a routed child reach the panel's hooks;
    // left-down must not. An empty name means no log entry is expected.
    const std::vector<std::pair<wxEventType, std::string>> cases = {{wxEVT_LEFT_DCLICK, "OnLeftDClick"},
                                                                    {wxEVT_LEFT_UP, "OnLeftUp"},
                                                                    {wxEVT_RIGHT_UP, "OnRightUp"},
                                                                    {wxEVT_MOTION, "OnMotion"},
                                                                    {wxEVT_LEFT_DOWN, ""}};
    for (const auto& [type, hook] : cases) {
        log.clear();
        // One event, with no event object, is sent first to the routed child and then to the
        // blocked child.
        wxMouseEvent event(type);
        routedChild->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(log, hook.empty() ? Log{} : Log{hook}) << hook;
        log.clear();
        blockedChild->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(log.empty()) << hook;
    }
    delete frame;
}

TEST(WindowBases, TextColourFollowsSizersAndKeepsTextFieldStyles) {
    auto* frame = new ovFrame(nullptr, wxID_ANY, "f", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "f");
    auto* panel = new wxPanel(frame);
    auto* label = new wxStaticText(panel, wxID_ANY, "label");
    auto* field = new wxTextCtrl(panel, wxID_ANY, "text", wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxBORDER_SIMPLE);
    auto* outsideSizers = new wxStaticText(panel, wxID_ANY, "not laid out");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nested = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label);
    sizer->AddSpacer(5);
    nested->Add(field);
    sizer->Add(nested);
    panel->SetSizer(sizer);
    const wxColour red(255, 0, 0);
    for (wxWindow* window : {static_cast<wxWindow*>(panel), static_cast<wxWindow*>(label),
                             static_cast<wxWindow*>(field), static_cast<wxWindow*>(outsideSizers)})
        window->SetForegroundColour(red);

    // Gives the system window-text colour to the panel and to the windows its sizer lays out,
    // through the nested sizer and past the spacer. A child outside every sizer keeps red. The
    // text field keeps multiline and read-only, but its border becomes wxBORDER_THEME, and a null
    // window is accepted.
    ApplyWindowTextColour(panel);

    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // If the system colour were red, the checks below would pass without proving anything.
    ASSERT_NE(text, red);
    EXPECT_EQ(panel->GetForegroundColour(), text);
    EXPECT_EQ(label->GetForegroundColour(), text);
    EXPECT_EQ(field->GetForegroundColour(), text);
    EXPECT_EQ(outsideSizers->GetForegroundColour(), red);
    const long style = field->GetWindowStyleFlag();
    EXPECT_EQ(style & wxBORDER_MASK, wxBORDER_THEME);
    EXPECT_TRUE(style & wxTE_MULTILINE);
    EXPECT_TRUE(style & wxTE_READONLY);
    EXPECT_NO_FATAL_FAILURE(ApplyWindowTextColour(nullptr));
    delete frame;
}

// Six colours are set to white, black or grey. Four other colours, five metrics and the caption
// font must match the default dock art.
TEST(WindowBases, DockArtIsWhiteWithTheDefaultMetrics) {
    ovAuiDockArt art;
    wxAuiDefaultDockArt plain;
    const std::vector<std::pair<int, wxColour>> colours = {
        {wxAUI_DOCKART_BACKGROUND_COLOUR, wxColour(255, 255, 255)},
        {wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, wxColour(255, 255, 255)},
        {wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, wxColour(255, 255, 255)},
        {wxAUI_DOCKART_GRIPPER_COLOUR, wxColour(0, 0, 0)},
        {wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxColour(150, 150, 150)},
        {wxAUI_DOCKART_SASH_COLOUR, wxColour(255, 255, 255)},
    };
    for (const auto& [id, colour] : colours) EXPECT_EQ(art.GetColour(id), colour) << id;
    for (int id : {wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR,
                   wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, wxAUI_DOCKART_BORDER_COLOUR})
        EXPECT_EQ(art.GetColour(id), plain.GetColour(id)) << id;
    for (int id : {wxAUI_DOCKART_SASH_SIZE, wxAUI_DOCKART_CAPTION_SIZE, wxAUI_DOCKART_GRIPPER_SIZE,
                   wxAUI_DOCKART_PANE_BORDER_SIZE, wxAUI_DOCKART_PANE_BUTTON_SIZE})
        EXPECT_EQ(art.GetMetric(id), plain.GetMetric(id)) << id;
    EXPECT_EQ(art.GetFont(wxAUI_DOCKART_CAPTION_FONT), plain.GetFont(wxAUI_DOCKART_CAPTION_FONT));
}
