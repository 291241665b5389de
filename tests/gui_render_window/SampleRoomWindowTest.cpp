// The sample room rendered through the render window, as the user does it: the
// window bound to the model's render object, start pressed, the host's loop run
// until the render ends, the picture saved as PNG and as EXR. The real extension
// builds the scene and the engine stand-in renders it.
#include "AddOnInRoom.h"
#include "CutOff.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "DisplayImage.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "GuiLibrary.h"
#include "IFrameManager.h"
#include "ICamera.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "LayoutManager.h"
#include "PathsManager.h"
#include "RenderImageFiles.h"
#include "RenderManager.h"
#include "ResourceCollection.h"
#include "RenderOnyx.h"
#include "RenderPages.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"
#include "ScreenSaver.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "FailedRender.h"
#include "HostilePictures.h"
#include "LogRecorder.h"
#include "RenderToIdle.h"
#include "TemporaryFolder.h"
#include "ovEvents.h"
#include "ovOnyxButton.h"
#include "TestWait.h"
#include "ThreadShortage.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows.
#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace orvelle::testkit;

using orvelle::testkit::Eval;

namespace {

constexpr int kWidth = 320, kHeight = 240;

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

std::string RubyText(const std::string& expression) {
    const VALUE text = Eval(expression);
    return std::string(RSTRING_PTR(text), static_cast<std::size_t>(RSTRING_LEN(text)));
}

std::string Bytes(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of the picture in the file; none when it holds none.
wxSize PictureSize(const wxString& file) {
    wxLogNull quiet;
    const wxImage picture(file);
    return picture.IsOk() ? picture.GetSize() : wxSize();
}

bool Reddish(const unsigned char* p) {
    return p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
}

// The sample room with a red box on the table, its context and render object,
// and the library's folders in a fresh one.
class SampleRoomWindow : public testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        dir = folder.Path().string();
        PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", dir + "/", dir + "/", dir + "/");
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        // Where the GUI's helper would put the textures the engine reads.
        orvelle::ResourceCollection::Instance()->SetTempFolder(dir.ToStdWstring());
        OpenRoom();
    }
    // The room opened anew, with its own context and render object.
    void OpenRoom() {
        orvelle::testkit::OpenSampleRoom();
        Eval(
            "model = Sketchup.active_model; red = model.materials.add('Signal Red'); red.color = [220, 10, 10]; "
            "box = model.entities.add_group; box.material = red; "
            "SampleRoom.box(box.entities, 180, 138, 30, 40, 24, 30)");
        ASSERT_TRUE(addOn.Open("$window_owner"));
        // The add-on's texts worded by the GUI library linked here: the Cameras menu's current view.
        addOn.app->GetGuiInterop()->WordText = &::WordText;
        render = addOn.render;
        render->SetPreset(orvelle::testkit::kLowestPreset);
    }
    void RenderSize(int width, int height) { orvelle::testkit::SetRenderSize(render, width, height); }
    // A render window of that size: a new window takes its size from the layout store, where the window of an
    // earlier case may have left its own.
    static RenderOnyx* NewWindow(wxSize size) {
        StoreWindowSize(size);
        return new RenderOnyx(nullptr, wxPoint(20, 20), size);
    }
    // The size the next render window opens at, wherever it is made.
    static void StoreWindowSize(wxSize size) {
        WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
        stored->x = stored->y = 20;
        stored->width = size.x;
        stored->height = size.y;
    }

    const orvelle::testkit::TemporaryFolder folder{"ov_render_window"};
    wxString dir;
    orvelle::testkit::AddOnInRoom addOn;
    orvelle::iface::IRender* render = nullptr;
};

TEST_F(SampleRoomWindow, RendersTheRoomShowsProgressAndSavesPngAndExr) {
    RenderSize(kWidth, kHeight);
    auto* window = NewWindow(wxSize(900, 600));
    window->Show();
    window->SetRender(render, addOn.context.get());
    DialogAnswers dialogs;
    std::vector<wxString> statuses;
    window->GetRenderManager()->Bind(ovEVT_RENDER_STATUS, [&](wxCommandEvent& event) {
        statuses.push_back(window->GetRenderManager()->GetStatusText());
        event.Skip();
    });

    window->GetStartButton()->Click();
    EXPECT_NE(window->GetRenderManager()->GetState(), RenderManager::Idle) << "the render started";
    ASSERT_TRUE(WaitUntilRenderIdle(*window->GetRenderManager())) << "the render ends";
    EXPECT_TRUE(window->GetStartButton()->IsEnabled());
    EXPECT_FALSE(window->GetStopButton()->IsEnabled());
    EXPECT_TRUE(window->GetStatusLine()->GetStatusText(2).StartsWith("Complete!"))
        << window->GetStatusLine()->GetStatusText(2);
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], "Processing...");
    EXPECT_EQ(statuses[1], "Render starting...");
    EXPECT_TRUE(statuses.back().StartsWith("Complete!"));

    wxImage shown;
    ASSERT_TRUE(window->GetImageView()->GetImage(shown));
    EXPECT_EQ(shown.GetWidth(), kWidth);
    EXPECT_EQ(shown.GetHeight(), kHeight);

    const wxString png = dir + "/room.png";
    const wxString exr = dir + "/room.exr";
    dialogs.File(png);
    window->GetSaveButton()->Click();
    dialogs.File(exr);
    window->GetSaveButton()->Click();
    EXPECT_TRUE(dialogs.AllUsed());

    wxImage saved(png);
    ASSERT_TRUE(saved.IsOk());
    ASSERT_EQ(saved.GetWidth(), kWidth);
    int red = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = saved.GetData() + 3 * (y * kWidth + x);
            red += Reddish(p) ? 1 : 0;
            lit += p[0] + p[1] + p[2] > 30 ? 1 : 0;
        }
    EXPECT_GT(red, 200) << "the red box shows red";
    EXPECT_GT(lit, kWidth * kHeight / 2) << "the room fills the picture";
    EXPECT_LT(red, lit / 4) << "not everything is the box's hue";

    // The EXR holds the engine's own floats, not the display bytes.
    int w = 0, h = 0;
    float* engine = nullptr;
    ASSERT_TRUE(orvelle::thea::Engine().GetImage(&w, &h, &engine, nullptr) && engine);
    ASSERT_EQ(w, kWidth);
    FIBITMAP* read = FreeImage_Load(FIF_EXR, exr.fn_str(), 0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(FreeImage_GetImageType(read), FIT_RGBF);
    double worst = 0, brightest = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const float*>(FreeImage_GetScanLine(read, kHeight - 1 - y));
        for (int i = 0; i < kWidth * 3; ++i) {
            const float expected = engine[static_cast<std::size_t>(y) * kWidth * 3 + i];
            worst =
                std::max(worst, static_cast<double>(std::abs(row[i] - expected) / std::max(1e-3f, std::abs(expected))));
            brightest = std::max(brightest, static_cast<double>(row[i]));
        }
    }
    FreeImage_Unload(read);
    EXPECT_LT(worst, 2e-3) << "half floats of the engine's values";
    EXPECT_LT(brightest, 50.0) << "not scaled to display bytes";

    SaveScreen(window, "render_window");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// An export only reads the model: after it (the first, which writes every
// texture out, and a later one) the undo history, the entities and every
// material's settings are as the user left them.
TEST_F(SampleRoomWindow, AnExportLeavesTheModelAndItsUndoHistoryAsTheUserLeftThem) {
    RenderSize(kWidth, kHeight);
    auto* window = NewWindow(wxSize(900, 600));
    window->Show();
    window->SetRender(render, addOn.context.get());
    Eval(
        "$state = -> { m = Sketchup.active_model; [m._undo_steps, m.entities.count, m.materials.map { |x| "
        "[x.name, (x.attribute_dictionaries || []).map { |d| [d.name, d.to_h] }] }].inspect }; "
        "$before = $state.call");
    DialogAnswers dialogs;
    for (const char* scene : {"/room.xml", "/again.xml"}) {
        SCOPED_TRACE(scene);
        dialogs.File(dir + scene);
        dialogs.Button(wxID_YES); // the texture images as well
        window->GetExportButton()->Click();
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_TRUE(wxFileName::FileExists(dir + scene));
        Turns(5);
        EXPECT_EQ(window->GetStatusLine()->GetStatusText(1), "Export Complete...");
        EXPECT_EQ(RubyText("$state.call"), RubyText("$before"));
    }
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// Values a model may store that no window could have set: opening the render window
// and rendering read them, use what they can, and leave every one as stored.
TEST_F(SampleRoomWindow, StoredValuesNoWindowCouldHaveSetAreKeptThroughTheWindowAndARender) {
    RenderSize(48, 36);
    const struct {
        const char* name;
        const char* store; // Ruby, with m the model
    } cases[] = {
        {"a colour of bars only over a newer one",
         "e = 'KT_Environment'; m.set_attribute(e, 'red', 0.2); m.set_attribute(e, 'green', 0.4); "
         "m.set_attribute(e, 'blue', 0.6); m.set_attribute(e, 'color', '////')"},
        {"a colour of separators only", "m.set_attribute('KT_Environment', 'color', '|||')"},
        {"an older colour beside a newer one",
         "e = 'KT_Environment'; m.set_attribute(e, 'red', 0.2); m.set_attribute(e, 'green', 0.4); "
         "m.set_attribute(e, 'blue', 0.6); m.set_attribute(e, 'color', '0.9|0.9|0.9')"},
        {"a preset that is a number", "m.set_attribute('KT_Render', 'preset', 42)"},
        {"a preset that is NaN", "m.set_attribute('KT_Render', 'preset', Float::NAN)"},
        {"a preset that is a list", "m.set_attribute('KT_Render', 'preset', ['a.xml', 'b.xml'])"},
        {"a preset no file could be named by", "m.set_attribute('KT_Render', 'preset', 'x' * 5000 + '.xml')"},
        {"a preset of another machine",
         "m.set_attribute('KT_Render', 'preset', 'C:\\\\Orvelle\\\\RenderSettings\\\\Express\\\\1) "
         "Easy\\\\01. Very Low.xml')"},
        {"a page the model does not have", "m.set_attribute('KT_Cam', 'alt_index', 1000)"},
        {"a page of the wrong kind", "m.set_attribute('KT_Cam', 'alt_index', 'two')"},
        {"an update method past the last", "m.set_attribute('KT_Render', 'content', 9)"},
        {"an update method below the first", "m.set_attribute('KT_Render', 'content', -2147483648)"},
        {"an export method past the last", "m.set_attribute('KT_Render', 'export', 7)"},
        {"an animation kind past the last", "m.set_attribute('KT_Animation', 'content', 12)"},
    };
    Eval(
        "$stored = -> { m = Sketchup.active_model; %w[KT_Environment KT_Render KT_Cam KT_Animation].map { |d| "
        "[d, (m.attribute_dictionary(d) || {}).to_h] }.inspect }");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Eval(std::string("m = Sketchup.active_model; ") + c.store);
        const std::string before = RubyText("$stored.call");
        auto* window = NewWindow(wxSize(900, 600));
        window->Show();
        window->SetRender(render, addOn.context.get());
        Turn();
        EXPECT_EQ(RubyText("$stored.call"), before) << "after opening the window";
        ASSERT_TRUE(StartAndWaitUntilIdle(*window)) << "the render ends";
        const wxString status = window->GetStatusLine()->GetStatusText(2);
        EXPECT_TRUE(status.StartsWith("Complete!")) << status;
        EXPECT_EQ(RubyText("$stored.call"), before) << "after a render";
        window->SetRender(nullptr, nullptr);
        window->Destroy();
        Turn();
    }
}

// The render window the controller made, or null.
RenderOnyx* ControllerRenderWindow() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<RenderOnyx*>(window)) return found;
    return nullptr;
}

// The room saved to a file, with the add-on's application observer and the GUI's own entry points handed to the
// add-on, so that the host's File > New, File > Open and Quit reach the add-on and its windows as they do in the
// modeller. All of it goes with the object, so that a later case's models meet no quit and no window of this one.
class HostDrivesTheAddOn {
public:
    explicit HostDrivesTheAddOn(const wxString& file)
        : app(orvelle::ruby::AppOfValue(Eval("$window_owner"))),
          gui(app->GetGuiInterop()),
          open(gui->OpenRenderDialog),
          reset(gui->ResetDialogs),
          kill(gui->KillGui),
          ask(gui->SendRenderQuestion),
          askText(gui->AskRenderText),
          send(gui->SendRenderText) {
        Eval("Host.save_model('" + file.ToStdString() +
             "'); $orvelle_render = $window_owner; "
             "Sketchup.add_observer($quit_observer = OrvelleAppObserver.new); $room = '" +
             file.ToStdString() + "'");
        gui->OpenRenderDialog = &OpenRenderDialog;
        gui->ResetDialogs = &ResetDialogs;
        gui->KillGui = &KillGui;
        gui->SendRenderQuestion = &SendRenderQuestion;
        gui->AskRenderText = &AskRenderText;
        gui->SendRenderText = &SendRenderText;
    }
    // A quit closes the GUI the host had the add-on open, whose windows hold this add-on's renders.
    ~HostDrivesTheAddOn() {
        if (ControllerRenderWindow()) {
            Eval("Sketchup.quit");
            Turns(5);
        }
        Eval("Sketchup.remove_observer($quit_observer); $orvelle_render = nil");
        gui->OpenRenderDialog = open;
        gui->ResetDialogs = reset;
        gui->KillGui = kill;
        gui->SendRenderQuestion = ask;
        gui->AskRenderText = askText;
        gui->SendRenderText = send;
    }
    HostDrivesTheAddOn(const HostDrivesTheAddOn&) = delete;
    HostDrivesTheAddOn& operator=(const HostDrivesTheAddOn&) = delete;

    // The room as the host opens it, so that the add-on gives it a context.
    orvelle::Context* Room() {
        if (!app->GetContext() || Eval("Sketchup.active_model.path == $room") != Qtrue) {
            if (Eval("Host.open_model($room) && true") != Qtrue) return nullptr;
        }
        return app->GetContext();
    }

    orvelle::OrvelleApp* const app;

private:
    orvelle::GuiInterop* const gui;
    const decltype(gui->OpenRenderDialog) open;
    const decltype(gui->ResetDialogs) reset;
    const decltype(gui->KillGui) kill;
    const decltype(gui->SendRenderQuestion) ask;
    const decltype(gui->AskRenderText) askText;
    const decltype(gui->SendRenderText) send;
};

// File > New, File > Open and Quit while the room renders, through the host with the
// add-on's application observer and GUI: nobody is asked (the host asks no add-on), the
// render is stopped and ends as a stopped one does, with its automatic save, which
// replaces the earlier picture only once the render finished a pass; the window's status
// line says so.
TEST_F(SampleRoomWindow, NewOpenAndQuitDuringARenderStopItAndSaveOnlyAPictureItMade) {
    const wxString room = dir + "/room.skp", autoSave = dir + "/auto.png";
    HostDrivesTheAddOn host(room);
    orvelle::OrvelleApp* app = host.app;
    OptionsManager::Get().SaveMethod = 1; // at the end of the render
    struct Case {
        const char* command;
        bool afterAPass;
    } cases[] = {{"Host.new_model", false},
                 {"Host.new_model", true},
                 {"Host.open_model($room)", false},
                 {"Host.open_model($room)", true},
                 {"Host.quit", true}};
    const std::string earlier = "the earlier picture";
    DialogAnswers dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.afterAPass ? ", after a pass" : ", before the first pass"));
        wxFFile(autoSave, "wb").Write(earlier.data(), earlier.size());
        ASSERT_NE(host.Room(), nullptr);
        orvelle::iface::IRender* rendering = app->GetContext()->GetRender();
        rendering->SetPreset(kMediumPreset);
        // Stopped in its first pass, a large picture costs nothing more; after a pass, only the first pass is waited for.
        const wxSize size = c.afterAPass ? wxSize(kFirstPassWidth, kFirstPassHeight) : wxSize(1600, 1200);
        orvelle::testkit::SetRenderSize(rendering, size.x, size.y);
        app->OpenRenderWindow();
        RenderOnyx* window = ControllerRenderWindow();
        ASSERT_NE(window, nullptr);
        dialogs.File(autoSave);
        window->GetStartButton()->Click();
        ASSERT_EQ(window->GetRenderManager()->GetState(), RenderManager::Rendering);
        if (c.afterAPass) {
            ASSERT_TRUE(orvelle::testkit::WaitUntil(
                [&] { return rendering->FinishedAPass() || !orvelle::thea::Engine().IsRendering(); }, Turn));
            ASSERT_TRUE(orvelle::thea::Engine().IsRendering()) << "the render goes on after its first pass";
        }
        Eval("$model = Sketchup.active_model");

        const VALUE done = Eval(c.command);
        EXPECT_NE(done, Qfalse) << "the command was carried out";
        EXPECT_EQ(dialogs.asked.size(), 1u) << "only the save file was asked for";
        dialogs.asked.clear();
        EXPECT_EQ(Eval("Sketchup.active_model.equal?($model)"), c.command == std::string("Host.quit") ? Qtrue : Qfalse);
        EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !orvelle::thea::Engine().IsRendering(); }, Turn));
        wxImage saved;
        {
            wxLogNull quiet;
            saved.LoadFile(autoSave);
        }
        if (c.afterAPass)
            EXPECT_TRUE(saved.IsOk() && saved.GetSize() == size) << "the picture got its automatic save";
        else
            EXPECT_EQ(Bytes(autoSave), earlier) << "the earlier file is kept";
        if (c.command != std::string("Host.quit")) {
            // The window stays for the next model and says what became of the render.
            const wxString status = window->GetStatusLine()->GetStatusText(2);
            EXPECT_TRUE(status.StartsWith("Render Stopped  [Elapsed: ")) << status;
            EXPECT_EQ(status.Contains("Nothing saved: the render stopped before its first pass ended."), !c.afterAPass)
                << status;
        }
        EXPECT_TRUE(dialogs.AllUsed());
        Turns(5);
    }
    EXPECT_EQ(ControllerRenderWindow(), nullptr) << "quitting closed the GUI";
    OptionsManager::Get().SaveMethod = 0;
}

// How a render that went wrong ends on screen, through the real extension, engine and the
// GUI's message routing: the status names the first reason in words, and only a render that
// made no picture gets one box saying why (a box the start already showed counts).
TEST_F(SampleRoomWindow, ARenderThatWentWrongNamesTheReasonAndShowsAtMostOneBox) {
    RenderSize(kWidth, kHeight);
    orvelle::GuiInterop* gui = addOn.context->GetGuiInterop();
    const auto sendBefore = gui->SendRenderMessage;
    const auto sendTextBefore = gui->SendRenderText;
    gui->SendRenderMessage = &SendRenderMessage;
    gui->SendRenderText = &SendRenderText;
    // The controller routes the messages; made first, its log window is the log the test's log stands in for.
    ASSERT_NE(GetController(), nullptr);
    Eval(
        "m = Sketchup.active_model; lamp = m.definitions.add('Lamp'); "
        "lamp.set_attribute('Kerkythea', 'Light_GUID', 6); lamp.entities.add_line([0, 0, 0], [1, 0, 0]); "
        "m.entities.add_instance(lamp, Geom::Transformation.new([100, 100, 60]))");
    std::filesystem::create_directories(folder.Path() / "source");
    const std::string damaged = (folder.Path() / "source" / "damaged.png").string();
    std::ofstream(damaged, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8) << "not a picture at all";
    // A bitmap of 17,000 bytes claiming 16384 x 4096 pixels, and a GIF that ends inside its frame.
    const std::string claiming = (folder.Path() / "source" / "claiming.bmp").string();
    std::ofstream(claiming, std::ios::binary)
        << orvelle::testkit::BitmapClaiming(16384, 4096, 24, 0, std::string(17000 - 54, '\x89'));
    const std::string cut = (folder.Path() / "source" / "cut.gif").string();
    const std::string gif = orvelle::testkit::FlatGif(64, 64);
    std::ofstream(cut, std::ios::binary) << gif.substr(0, gif.size() - 8);
    auto texture = [](const std::string& file) {
        return "Sketchup.active_model.materials['Oak Floor'].texture = '" + file + "'";
    };
    struct Case {
        const char* name;
        std::string arrange; // Ruby run on the model first
        int failThreadStart;
        const char* failCall;
        std::string status; // the status line starts so
        int boxes;
        const char* boxSays;
        const char* picture; // its name under build/screens, or null
        const char* logSays; // or null
    } cases[] = {
        {"refused light", "", 0, "KSDK_AddLight", "Render had errors: the engine did not accept the light \"", 1,
         "The engine did not accept the light", nullptr, nullptr},
        {"unreadable texture", texture(damaged), 0, nullptr,
         "Render had errors: 1 texture could not be read (Oak Floor: it is not a picture)  [Elapsed: ", 0, nullptr,
         "render_window_unreadable_texture", "could not be read (it is not a picture): what uses it is missing"},
        {"texture claiming more pixels than it holds", texture(claiming), 0, nullptr,
         "Render had errors: 1 texture could not be read (Oak Floor: it claims more pixels than its file can hold)  "
         "[Elapsed: ",
         0, nullptr, nullptr, "could not be read (it claims more pixels than its file can hold)"},
        {"texture cut short", texture(cut), 0, nullptr,
         "Render had errors: 1 texture could not be read (Oak Floor: it is cut short)  [Elapsed: ", 0, nullptr, nullptr,
         "could not be read (it is cut short)"},
        {"thread failure", "", 2, nullptr, "Render had errors: thread start: ", 1,
         "The render ended with an error: thread start: ", "render_window_engine_error", nullptr},
        {"no geometry", "Sketchup.active_model.entities.to_a.each(&:erase!)", 0, nullptr,
         "Render had errors: the scene has no geometry  [Elapsed: ", 1,
         "The render ended with an error: the scene has no geometry.", "render_window_no_geometry", nullptr},
    };
    auto* window = NewWindow(wxSize(900, 600));
    window->Show();
    window->SetRender(render, addOn.context.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.arrange.empty()) Eval(c.arrange);
        render->SetContent(0);
        LogRecorder log;
        DialogAnswers dialogs;
        for (int box = 0; box < c.boxes; ++box) dialogs.Button(wxID_OK);
        orvelle::testkit::FailThreadStart(c.failThreadStart);
        if (c.failCall) orvelle::testkit::FailCall(c.failCall, 1);
        const bool ended = StartAndWaitUntilIdle(*window);
        orvelle::testkit::FailThreadStart(0);
        ASSERT_TRUE(ended) << "the render ends";
        Turns(5);
        const wxString status = window->GetStatusLine()->GetStatusText(2);
        EXPECT_TRUE(status.StartsWith(c.status)) << status;
        EXPECT_EQ(static_cast<int>(dialogs.asked.size()), c.boxes) << "one box at most, and only without a picture";
        if (c.boxSays && !dialogs.asked.empty()) {
            EXPECT_TRUE(dialogs.asked.back().message.Contains(c.boxSays)) << dialogs.asked.back().message;
        }
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_FALSE(log.Contains("Render Complete"));
        if (c.logSays) {
            EXPECT_TRUE(log.Contains(c.logSays)) << c.logSays;
        }
        if (c.picture) SaveScreen(window, c.picture);
    }
    gui->SendRenderMessage = sendBefore;
    gui->SendRenderText = sendTextBefore;
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// At the window's first size, a render that ended with an error shows its whole status: the reason, that nothing
// was saved and the time it took, also while a message shows beside it.
TEST_F(SampleRoomWindow, AtItsFirstSizeTheWindowShowsTheWholeStatusOfARenderThatEndedWithAnError) {
    RenderSize(kWidth, kHeight);
    OptionsManager::Get().SaveMethod = 1;
    auto* window = NewWindow(wxSize(800, 500));
    window->SetSize(wxRect(20, 20, 800, 500)); // not the place an earlier window left in the layout store
    window->Show();
    window->SetRender(render, addOn.context.get());
    DialogAnswers dialogs;
    dialogs.File(dir + "/earlier.png");
    dialogs.Button(wxID_OK);
    ASSERT_TRUE(RunRenderWhoseFirstWorkerFails(*window));
    Turns(5);
    const wxString status = window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(status.Contains(". Nothing saved.  [Elapsed: ")) << status;
    for (const wxString& found : FindCutOff(window->GetStatusLine())) ADD_FAILURE() << found;
    SaveScreen(window, "render_window_error");
    // A message shown beside it, as the scene build's time is, leaves it whole too.
    window->ShowStatusMessage("Geometry Processing Time: 0 (s)");
    Turns(5);
    for (const wxString& found : FindCutOff(window->GetStatusLine()))
        if (found.Contains(status)) ADD_FAILURE() << found;
    SaveScreen(window, "render_window_error_message");
    EXPECT_TRUE(dialogs.AllUsed());
    OptionsManager::Get().SaveMethod = 0;
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// A lamp whose only shape is a line: a light of the model's, and no geometry.
void AddLineLamp() {
    Eval(
        "m = Sketchup.active_model; lamp = m.definitions.add('Lamp'); "
        "lamp.set_attribute('Kerkythea', 'Light_GUID', 6); lamp.entities.add_line([0, 0, 0], [1, 0, 0]); "
        "m.entities.add_instance(lamp, Geom::Transformation.new([100, 100, 60]))");
}

// Whether a render made its picture is the engine's answer, a pass it finished, never what the boxes told: with
// no error at the start and with a light the engine refused (told in a box then), a render the engine ended before
// its first pass (an error of its own, a scene with nothing to draw), one stopped before its first pass and a
// failed start leave the earlier automatic save byte for byte, say "Nothing saved" and leave Save Image no picture
// to write, which it says; one that ran its passes replaces the file with its picture, and Save Image writes it too.
TEST_F(SampleRoomWindow, APictureIsSavedExactlyWhenTheEngineFinishedAPass) {
    enum Ending { kEngineError, kNothingToDraw, kPasses, kStopped, kFailedStart };
    const std::string lost = "Nothing saved: an error ended the render before it made a picture.";
    const struct {
        const char* name;
        Ending ending;
        std::string logged; // why nothing was saved; empty when the picture was
    } endings[] = {
        {"the engine ended it before its first pass", kEngineError, lost},
        {"nothing to draw", kNothingToDraw, lost},
        {"ended after its passes", kPasses, ""},
        {"stopped before its first pass", kStopped, "Nothing saved: the render stopped before its first pass ended."},
        {"failed start", kFailedStart, "Nothing saved: the render failed to start."},
    };
    const wxString autoSave = dir + "/auto.png", shot = dir + "/shot.png";
    const std::string earlier = "the earlier picture";
    ASSERT_NE(GetController(), nullptr);
    auto* window = NewWindow(wxSize(900, 600));
    window->Show();
    OptionsManager::Get().SaveMethod = 1; // at the end of the render
    for (const bool toldAtStart : {false, true})
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(e.name) + (toldAtStart ? ", a light refused at its start" : ""));
            // The window lets go of the render before the room opens anew with another add-on: the camera it
            // holds is released while the add-on that made it is still there.
            window->SetRender(nullptr, nullptr);
            OpenRoom();
            addOn.context->GetGuiInterop()->SendRenderMessage = &SendRenderMessage;
            addOn.context->GetGuiInterop()->SendRenderText = &SendRenderText;
            if (e.ending == kNothingToDraw) Eval("Sketchup.active_model.entities.to_a.each(&:erase!)");
            if (toldAtStart) AddLineLamp();
            const bool large = e.ending == kStopped; // its first pass takes a while
            RenderSize(large ? 1600 : kWidth, large ? 1200 : kHeight);
            if (large) render->SetPreset(kMediumPreset);
            window->SetRender(render, addOn.context.get());
            wxFFile(autoSave, "wb").Write(earlier.data(), earlier.size());
            wxRemoveFile(shot);
            LogRecorder log;
            DialogAnswers dialogs;
            dialogs.File(autoSave);
            const bool boxed = toldAtStart || (e.ending != kPasses && e.ending != kStopped);
            if (boxed) dialogs.Button(wxID_OK);
            orvelle::testkit::StartLog(); // no failure left from before
            if (toldAtStart) orvelle::testkit::FailCall("KSDK_AddLight", 1);
            if (e.ending == kEngineError) orvelle::testkit::FailThreadStart(2);
            if (e.ending == kFailedStart) orvelle::testkit::FailCall("KSDK_StartRendering", 1);
            window->GetStartButton()->Click();
            if (large) {
                ASSERT_EQ(window->GetRenderManager()->GetState(), RenderManager::Rendering);
                window->GetStopButton()->Click();
            }
            const bool ended = WaitUntilRenderIdle(*window->GetRenderManager());
            orvelle::testkit::FailThreadStart(0);
            ASSERT_TRUE(ended) << "the render ends";
            Turns(5);
            const wxString status = window->GetStatusLine()->GetStatusText(2);
            if (e.logged.empty()) {
                wxImage saved;
                {
                    wxLogNull quiet; // an earlier file left in place is no picture
                    saved.LoadFile(autoSave);
                }
                EXPECT_TRUE(saved.IsOk() && saved.GetSize() == wxSize(kWidth, kHeight)) << "the picture is saved";
                EXPECT_TRUE(status.StartsWith(toldAtStart ? "Render had errors: the engine did not accept the light"
                                                          : "Complete!"))
                    << status;
                EXPECT_FALSE(status.Contains("Nothing saved")) << status;
            } else {
                EXPECT_EQ(Bytes(autoSave), earlier) << "the earlier file is kept";
                EXPECT_TRUE(status.Contains("Nothing saved")) << status;
                EXPECT_TRUE(log.Contains(e.logged)) << e.logged;
            }
            EXPECT_EQ(dialogs.asked.size(), boxed ? 2u : 1u) << "the save file, then one box at most";
            EXPECT_TRUE(dialogs.AllUsed());

            // Save Image next: the picture the render made, or a word that there is none yet.
            dialogs.asked.clear();
            if (e.logged.empty())
                dialogs.File(shot);
            else
                dialogs.Button(wxID_OK);
            window->GetSaveButton()->Click();
            EXPECT_TRUE(dialogs.AllUsed());
            EXPECT_EQ(dialogs.Titles(), std::vector<wxString>{e.logged.empty() ? "Save image..." : "No Image..."});
            if (e.logged.empty()) {
                EXPECT_TRUE(wxImage(shot).IsOk());
            } else {
                EXPECT_EQ(dialogs.LastTitle() == "No Image..." ? dialogs.asked.back().message : wxString(),
                          "There is no picture to save yet: the render ended before its first pass.");
                EXPECT_FALSE(wxFileExists(shot)) << "nothing is written";
            }
        }
    OptionsManager::Get().SaveMethod = 0;
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// An animation whose second frame fails to start, or loses its picture to an error before its first pass, ends
// there: the first frame's file is written, the second's earlier file stays byte for byte, and the status and the
// log say at which frame it ended, why, and how many frames were saved; neither "Nothing saved" (the first frame
// was) nor "Render Stopped" (nobody pressed Stop). The window still shows the first frame's picture, and Save Image
// writes it.
TEST_F(SampleRoomWindow, AnAnimationCutShortSaysWhatWasSavedAndWhyItEnded) {
    RenderSize(48, 36);
    Eval("Sketchup.active_model.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    addOn.context->GetGuiInterop()->SendRenderMessage = &SendRenderMessage;
    addOn.context->GetGuiInterop()->SendRenderText = &SendRenderText;
    ASSERT_NE(GetController(), nullptr);
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    frames->SetContent(1); // only the view moves
    frames->SetStart(0);
    frames->SetEnd(frames->GetSlideshowTime());
    frames->SetRate(2);
    ASSERT_GT(frames->GetEnd(), 1.0f) << "more than two frames";
    const wxString base = dir + "/walk.png", shot = dir + "/shot.png";
    const wxString first = FrameFileName(base, 0), second = FrameFileName(base, 1);
    const int threads = OptionsManager::Get().GetThreadCount();
    const std::string earlier = "the earlier frame";
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string why;
    } cases[] = {
        {"the second frame fails to start", [] { orvelle::testkit::FailCall("KSDK_StartRendering", 2); },
         "the frame failed to start"},
        // Each frame starts the render's thread, then its workers: the second frame's first worker fails.
        {"the second frame loses its picture", [threads] { orvelle::testkit::FailThreadStart(threads + 3); },
         "thread start: "},
    };
    // At the window's first size: the status names the engine's own reason whole beside the frame count.
    auto* window = NewWindow(wxSize(WindowRectangle("Render").width, WindowRectangle("Render").height));
    window->Show();
    window->SetRender(render, addOn.context.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames->SetFilename(base.wc_str());
        wxRemoveFile(first);
        wxRemoveFile(shot);
        wxFFile(second, "wb").Write(earlier.data(), earlier.size());
        LogRecorder log;
        DialogAnswers dialogs;
        dialogs.Button(wxID_OK); // the one box of what went wrong
        orvelle::testkit::StartLog();
        c.fail();
        const bool ended = StartAndWaitUntilIdle(*window);
        orvelle::testkit::FailThreadStart(0);
        ASSERT_TRUE(ended) << "the animation ends";
        Turns(5);
        {
            wxLogNull quiet;
            const wxImage written(first);
            EXPECT_TRUE(written.IsOk() && written.GetSize() == wxSize(48, 36)) << "the first frame is saved";
        }
        EXPECT_EQ(Bytes(second), earlier) << "the second frame's earlier file is kept";
        EXPECT_FALSE(wxFileExists(FrameFileName(base, 2))) << "the animation went no further";
        const wxString status = window->GetStatusLine()->GetStatusText(2);
        EXPECT_TRUE(status.StartsWith("Ended at frame 2: " + c.why)) << status;
        EXPECT_TRUE(status.Contains(". Frames saved: 1.  [Elapsed: ")) << status;
        EXPECT_FALSE(status.Contains("Nothing saved")) << status;
        EXPECT_FALSE(status.Contains("Stopped")) << status;
        EXPECT_TRUE(log.Contains("Ended at frame 2: " + c.why));
        EXPECT_FALSE(log.Contains("Render Stopped"));
        EXPECT_EQ(dialogs.asked.size(), 1u) << "one box";
        EXPECT_TRUE(dialogs.AllUsed());
        for (const wxString& found : FindCutOff(window->GetStatusLine())) ADD_FAILURE() << found;
        if (c.why == "thread start: ") SaveScreen(window, "render_window_animation_cut");

        dialogs.asked.clear();
        dialogs.File(shot);
        window->GetSaveButton()->Click();
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(dialogs.Titles(), std::vector<wxString>{"Save image..."});
        EXPECT_EQ(PictureSize(shot), wxSize(48, 36));
    }
    frames->SetContent(0);
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// After a good render, a render that makes no picture of its own (its start fails for want of threads or for want of
// anything to draw, or it is stopped before its first pass) leaves the earlier picture: the window shows it and
// Save Image writes it, as PNG and as EXR, byte for byte as before. The next render that finishes a pass replaces it.
TEST_F(SampleRoomWindow, ARenderThatMakesNoPictureLeavesTheEarlierOneShownAndSaveable) {
    RenderSize(kWidth, kHeight);
    ASSERT_NE(GetController(), nullptr);
    addOn.context->GetGuiInterop()->SendRenderMessage = &SendRenderMessage;
    addOn.context->GetGuiInterop()->SendRenderText = &SendRenderText;
    auto* window = NewWindow(wxSize(900, 600));
    window->Show();
    window->SetRender(render, addOn.context.get());
    DialogAnswers dialogs;
    const auto saveImage = [&](const wxString& file) {
        dialogs.File(file);
        window->GetSaveButton()->Click();
        return Bytes(file);
    };
    ASSERT_TRUE(StartAndWaitUntilIdle(*window)) << "the good render ends";
    wxImage earlier;
    ASSERT_TRUE(window->GetImageView()->GetImage(earlier));
    ASSERT_EQ(earlier.GetSize(), wxSize(kWidth, kHeight));
    const std::string earlierPng = saveImage(dir + "/earlier.png"), earlierExr = saveImage(dir + "/earlier.exr");
    ASSERT_FALSE(earlierPng.empty());
    ASSERT_FALSE(earlierExr.empty());
    orvelle::iface::ISceneIterator* scene = render->GetSceneIterator();
    const auto allLayers = [&](bool rendered) {
        for (int i = 0; i < scene->GetLayerCount(); ++i) scene->SetLayerRendered(i, rendered);
    };
    const struct {
        const char* name;
        std::function<bool()> run; // true when the render ended
    } cases[] = {
        {"threads refused",
         [&] {
             dialogs.Button(wxID_OK);
             const orvelle::testkit::ThreadShortage shortage(0);
             return StartAndWaitUntilIdle(*window);
         }},
        {"Layers > None",
         [&] {
             dialogs.Button(wxID_OK);
             allLayers(false);
             const bool ended = StartAndWaitUntilIdle(*window);
             allLayers(true);
             return ended;
         }},
        {"stopped before its first pass",
         [&] {
             RenderSize(1600, 1200);
             render->SetPreset(kMediumPreset);
             window->GetStartButton()->Click();
             window->GetStopButton()->Click();
             const bool ended = WaitUntilRenderIdle(*window->GetRenderManager());
             render->SetPreset(orvelle::testkit::kLowestPreset);
             RenderSize(kWidth, kHeight);
             return ended;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.run()) << "the render ends";
        Turns(5);
        EXPECT_TRUE(dialogs.AllUsed());
        wxImage shown;
        EXPECT_TRUE(window->GetImageView()->GetImage(shown) && shown.IsOk() && shown.GetSize() == earlier.GetSize() &&
                    std::memcmp(shown.GetData(), earlier.GetData(), 3u * kWidth * kHeight) == 0)
            << "the earlier picture is shown";
        dialogs.asked.clear();
        EXPECT_EQ(saveImage(dir + "/again.png"), earlierPng) << "Save Image writes the earlier picture";
        EXPECT_EQ(saveImage(dir + "/again.exr"), earlierExr) << "and its floats";
        EXPECT_EQ(dialogs.Titles(), (std::vector<wxString>{"Save image...", "Save image..."}));
        wxRemoveFile(dir + "/again.png");
        wxRemoveFile(dir + "/again.exr");
    }
    RenderSize(kWidth / 2, kHeight / 2);
    ASSERT_TRUE(StartAndWaitUntilIdle(*window)) << "the next good render ends";
    wxImage next;
    EXPECT_TRUE(window->GetImageView()->GetImage(next) && next.GetSize() == wxSize(kWidth / 2, kHeight / 2))
        << "its picture replaces the earlier one";
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// Counts the display's notices that the window came on screen. The toolkit marks a window shown when such a notice
// comes, even one that comes after the window was closed: a window closed within the moment it takes the display to
// show it is then marked shown though hidden. A user sees a window only once that notice came, so a test acts on one
// only then.
class ScreenNotices {
public:
    explicit ScreenNotices(wxWindow* window) : widget(static_cast<GtkWidget*>(window->GetHandle())) {
        id = g_signal_connect(widget, "map-event", G_CALLBACK(&ScreenNotices::Count), this);
    }
    ~ScreenNotices() { g_signal_handler_disconnect(widget, id); }
    ScreenNotices(const ScreenNotices&) = delete;
    ScreenNotices& operator=(const ScreenNotices&) = delete;

    int count = 0;

private:
    static gboolean Count(GtkWidget*, GdkEvent*, ScreenNotices* self) {
        ++self->count;
        return FALSE;
    }

    GtkWidget* widget;
    gulong id = 0;
};

// The render window closed while its render goes on (it renders hidden) and opened again once the render ended: its
// status line says how the render ended, beside the picture, as the log did.
TEST_F(SampleRoomWindow, AWindowOpenedAgainAfterItsRenderEndedShowsHowItEnded) {
    HostDrivesTheAddOn host(dir + "/room.skp");
    orvelle::Context* room = host.Room();
    ASSERT_NE(room, nullptr);
    orvelle::iface::IRender* rendering = room->GetRender();
    rendering->SetPreset(kMediumPreset);
    orvelle::testkit::SetRenderSize(rendering, kFirstPassWidth, kFirstPassHeight);
    host.app->OpenRenderWindow();
    RenderOnyx* window = ControllerRenderWindow();
    ASSERT_NE(window, nullptr);
    ScreenNotices notices(window);
    ASSERT_TRUE(WaitUntil([&] { return notices.count == 1; }, [] { Turn(); })) << "the window comes on screen";
    LogRecorder log;
    DialogAnswers dialogs;
    window->GetStartButton()->Click();
    ASSERT_EQ(window->GetRenderManager()->GetState(), RenderManager::Rendering);
    dialogs.Button(wxID_YES); // it renders on behind the closed window
    window->Close();
    ASSERT_TRUE(WaitUntilRenderIdle(*window->GetRenderManager())) << "the render ends behind it";
    Turns(5);
    ASSERT_TRUE(log.Contains("Render Complete"));
    EXPECT_FALSE(window->IsShown()) << "the window stays closed";
    host.app->OpenRenderWindow();
    ASSERT_EQ(ControllerRenderWindow(), window);
    EXPECT_TRUE(WaitUntil([&] { return notices.count == 2; }, [] { Turn(); })) << "it comes back on screen";
    EXPECT_TRUE(window->IsShown());
    const wxString status = window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(status.StartsWith("Complete!  [Elapsed: ")) << status;
    wxImage shown;
    EXPECT_TRUE(window->GetImageView()->GetImage(shown) &&
                shown.GetSize() == wxSize(kFirstPassWidth, kFirstPassHeight));
    EXPECT_TRUE(dialogs.AllUsed());
    SaveScreen(window, "render_window_opened_again");
}

// The engine's progress text, which names the pass under way.
std::string EngineProgress() {
    char text[256] = {};
    orvelle::thea::Engine().GetProgress(text, sizeof text);
    return text;
}

// A timed save that comes due while the engine renders its first pass writes nothing, its picture being still empty
// (black): the user's earlier file stays byte for byte and the log says why. The save is made at the first tick after
// the engine finished a pass, with its picture. The ticks are the render manager's, on a clock of the test's.
TEST_F(SampleRoomWindow, ATimedSaveWritesOnlyOnceTheEngineFinishedAPass) {
    RenderSize(kFirstPassWidth, kFirstPassHeight);
    render->SetPreset(kMediumPreset);
    const wxString timed = dir + "/timed.png";
    const std::string earlier = "the earlier picture";
    wxFFile(timed, "wb").Write(earlier.data(), earlier.size());
    OptionsManager::Get().SaveMethod = 2; // every 10 minutes
    OptionsManager::Get().SetSaveFileName(timed);
    wxDateTime now(1, wxDateTime::Jan, 2024, 12, 0, 0);
    RenderManager manager([&] { return now; });
    manager.SetRenderObject(render, addOn.context.get());
    LogRecorder log;
    ASSERT_TRUE(manager.Start(0));
    ASSERT_EQ(manager.GetState(), RenderManager::Rendering);
    now += wxTimeSpan::Minutes(10);
    manager.OnTimer();
    // Passes only add up: still the first one now, so the first one then.
    ASSERT_EQ(EngineProgress().rfind("Rendering pass 1 of 4", 0), 0u) << "the save came due in the first pass";
    EXPECT_TRUE(Bytes(timed) == earlier) << "the earlier file is kept";
    EXPECT_TRUE(
        log.Contains("The timed save to " + timed + " waits for the render's first pass; the earlier file is kept."));

    ASSERT_TRUE(orvelle::testkit::WaitUntil(
        [&] { return render->FinishedAPass() || !orvelle::thea::Engine().IsRendering(); }, Turn));
    ASSERT_TRUE(orvelle::thea::Engine().IsRendering()) << "the render goes on after its first pass";
    manager.OnTimer();
    {
        wxLogNull quiet; // the earlier file is no picture
        const wxImage saved(timed);
        ASSERT_TRUE(saved.IsOk() && saved.GetSize() == wxSize(kFirstPassWidth, kFirstPassHeight))
            << "the save was made after the pass";
        constexpr int pixels = kFirstPassWidth * kFirstPassHeight;
        int lit = 0;
        for (int i = 0; i < pixels; i += 97) lit += saved.GetData()[3 * i] + saved.GetData()[3 * i + 1] > 30;
        EXPECT_GT(lit, pixels / 97 / 2) << "the engine's picture, not an empty one";
    }
    manager.Stop();
    EXPECT_TRUE(orvelle::testkit::WaitUntil([&] { return manager.GetState() == RenderManager::Idle; }, Turn));
    manager.SetRenderObject(nullptr, nullptr);
    OptionsManager::Get().SaveMethod = 0;
    OptionsManager::Get().SetSaveFileName(wxString());
}

// An animation stopped, or let go of by File > Open or File > New, in its second frame, before its first pass ended and
// after it (the frame goes on with its next passes); the host's commands over and over. However the host's hand-over
// meets the engine's end (after File > Open or New the host has closed the model whose frames it made by then), the
// animation ends as Stop ends it there: the frames whose passes finished are saved, a frame that made no picture keeps
// its earlier file byte for byte, and the status (whole, at the window's first size) and the log say in one line at
// which frame it ended and how many frames were saved, never "Nothing saved" nor a bare "Render Stopped".
TEST_F(SampleRoomWindow, AnAnimationStoppedOrLetGoOfInALaterFrameSavesWhatItsPassesMadeEveryTime) {
    Eval("Sketchup.active_model.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    HostDrivesTheAddOn host(dir + "/walk room.skp");
    const wxString base = dir + "/walk.png";
    const wxString first = FrameFileName(base, 0), second = FrameFileName(base, 1);
    const std::string earlier = "the earlier frame";
    StoreWindowSize(wxSize(WindowRectangle("Render").width, WindowRectangle("Render").height));
    constexpr int kRounds = 4;
    for (int round = 1; round <= kRounds; ++round)
        // Stop first, in the first round only (it meets no hand-over), so that the window and the room stay for the
        // host's commands.
        for (const char* command : {"Stop", "Host.open_model($room)", "Host.new_model"})
            for (const bool afterAPass : {false, true}) {
                const bool stop = command == std::string("Stop");
                if (stop && round > 1) continue;
                SCOPED_TRACE(std::string(command) + (afterAPass ? ", after the first pass" : ", in the first pass") +
                             ", round " + std::to_string(round));
                orvelle::Context* room = host.Room();
                ASSERT_NE(room, nullptr);
                orvelle::iface::IRender* rendering = room->GetRender();
                // After a pass, three more come; in the first pass, a first pass that takes a while.
                const wxSize size = afterAPass ? wxSize(kFirstPassWidth, kFirstPassHeight) : wxSize(1200, 900);
                rendering->SetPreset(afterAPass ? kMediumPreset : orvelle::testkit::kLowestPreset);
                orvelle::testkit::SetRenderSize(rendering, size.x, size.y);
                orvelle::iface::IFrameManager* frames = rendering->GetFrameManager();
                frames->SetContent(1);
                frames->SetStart(0);
                frames->SetEnd(frames->GetSlideshowTime());
                frames->SetRate(2);
                frames->SetFilename(base.wc_str());
                ASSERT_GT(frames->GetEnd(), 1.0f) << "more than two frames";
                if (wxFileExists(first)) wxRemoveFile(first);
                wxFFile(second, "wb").Write(earlier.data(), earlier.size());
                host.app->OpenRenderWindow();
                RenderOnyx* window = ControllerRenderWindow();
                ASSERT_NE(window, nullptr);
                RenderManager* manager = window->GetRenderManager();
                LogRecorder log;
                DialogAnswers dialogs;
                window->GetStartButton()->Click();
                ASSERT_TRUE(orvelle::testkit::WaitUntil(
                    [&] { return manager->GetState() == RenderManager::Rendering && frames->GetFrameCount() == 1; },
                    Turn))
                    << "the second frame starts";
                if (afterAPass) {
                    ASSERT_TRUE(orvelle::testkit::WaitUntil(
                        [&] { return rendering->FinishedAPass() || !orvelle::thea::Engine().IsRendering(); }, Turn));
                    ASSERT_TRUE(orvelle::thea::Engine().IsRendering()) << "the frame goes on after its first pass";
                }
                if (stop)
                    window->GetStopButton()->Click();
                else
                    EXPECT_NE(Eval(command), Qfalse) << "the command was carried out";
                ASSERT_TRUE(WaitUntilRenderIdle(*manager)) << "the animation ends";
                const bool inFirstPass = EngineProgress().rfind("Render stopped after pass 0 of", 0) == 0;
                ASSERT_EQ(inFirstPass, !afterAPass) << EngineProgress();
                Turns(5);
                EXPECT_EQ(PictureSize(first), size) << "the first frame is saved";
                EXPECT_EQ(PictureSize(second) == size, afterAPass)
                    << "the second frame is saved exactly after its first pass";
                EXPECT_EQ(Bytes(second) == earlier, !afterAPass) << "the second frame's earlier file is kept";
                const wxString ended = afterAPass ? "Ended at frame 2: stopped. Frames saved: 2."
                                                  : "Ended at frame 2: stopped before its first pass ended. Frames "
                                                    "saved: 1.";
                const wxString status = window->GetStatusLine()->GetStatusText(2);
                EXPECT_TRUE(status.StartsWith(ended + "  [Elapsed: ")) << status;
                EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                                        [&](const wxString& line) { return line.Contains(ended); }),
                          1)
                    << "one line says how it ended";
                EXPECT_FALSE(log.Contains("Render Stopped"));
                EXPECT_FALSE(log.Contains("Nothing saved"));
                EXPECT_TRUE(dialogs.asked.empty()) << "nobody is asked";
                // The build's timed message beside it gets what the status leaves (not all of it at this width).
                for (const wxString& found : FindCutOff(window->GetStatusLine()))
                    if (found.Contains(status)) ADD_FAILURE() << found;
                if (stop && !afterAPass) SaveScreen(window, "render_window_animation_stopped");
            }
}

// The window goes while the engine still renders: the render is stopped and
// the render object no longer knows the window's listener when the engine's
// end arrives (a listener left behind would be called after it was freed).
TEST_F(SampleRoomWindow, AWindowThatGoesDuringARenderLeavesTheEngineNoListener) {
    RenderSize(1600, 1200);
    for (const bool unbindFirst : {true, false}) {
        SCOPED_TRACE(unbindFirst ? "unbound, then destroyed" : "destroyed while bound");
        auto* window = NewWindow(wxSize(900, 600));
        window->Show();
        window->SetRender(render, addOn.context.get());
        window->GetStartButton()->Click();
        ASSERT_EQ(window->GetRenderManager()->GetState(), RenderManager::Rendering);
        ASSERT_TRUE(orvelle::thea::Engine().IsRendering()) << "still rendering when the window goes";
        if (unbindFirst) window->SetRender(nullptr, nullptr);
        delete window;
        EXPECT_FALSE(render->IsActive()) << "the render object holds no listener";
        EXPECT_TRUE(orvelle::testkit::WaitUntil([] { return !orvelle::thea::Engine().IsRendering(); }, Turn))
            << "the render was stopped";
        Turns(20);
    }
}

// At the window's first size, on a fresh start: the render page shows the size the engine will render as soon
// as the window has its render, with no pointer over it, and again after a render; the model's preset, the last
// of its folder, is in sight in the preset tree; the log names the size the engine renders, not the one typed.
TEST_F(SampleRoomWindow, AtItsFirstSizeTheRenderPageShowsThePresetAndTheSizeTheEngineRenders) {
    RenderSize(1600, 1600);
    reference_pointer<orvelle::iface::ICamera>(render->CreateCamera())->SetFixedAspect(true);
    Eval("Sketchup.active_model.active_view._resize(800, 600); Sketchup.active_model.selection.clear");
    const wxString rendered = "1600x1200";
    render->SetPreset(L"RenderSettings/Express/1) Easy/02. Low.xml");
    // A fresh start: no layout kept from an earlier window.
    const WindowRectangle fresh("Render");
    LayoutManager::Get().RemoveLayout(kLastLayoutName);
    WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
    stored->width = fresh.width;
    stored->height = fresh.height;
    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(fresh.width, fresh.height));
    window->Show();
    window->SetRender(render, addOn.context.get());
    Turns(10);
    renderPresetPanel* page = window->GetPages()->GetRenderPage();
    EXPECT_GE(page->GetClientSize().x, 300) << "the settings pane opens at its width, with no layout kept";
    EXPECT_EQ(page->GetSizePanel()->GetActualSize()->GetLabel(), "Actual Size: " + rendered);
    wxTreeCtrl* tree = page->GetTree();
    const wxTreeItemId selected = tree->GetSelection();
    ASSERT_TRUE(selected.IsOk());
    EXPECT_EQ(tree->GetItemText(selected), "02. Low");
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(selected, row));
    EXPECT_GE(row.GetTop(), 0) << "the selected preset is in sight";
    EXPECT_LE(row.GetBottom(), tree->GetClientSize().y) << "the selected preset is in sight";
    EXPECT_LE(tree->GetRect().GetBottom(), page->GetClientSize().y) << "the tree is not cut off by the page";
    SaveScreen(window, "render_window_room_first_size");

    LogRecorder log;
    window->GetStartButton()->Click();
    window->GetStopButton()->Click();
    ASSERT_TRUE(WaitUntilRenderIdle(*window->GetRenderManager()));
    EXPECT_TRUE(log.Contains("Render Started " + rendered + " "))
        << (log.messages.empty() ? wxString() : log.messages[0]);
    // The host's view changed its proportions meanwhile: the render's end shows the size again.
    Eval("Sketchup.active_model.active_view._resize(800, 400)");
    page->GetSizePanel()->GetActualSize()->SetLabel("");
    window->GetStartButton()->Click();
    window->GetStopButton()->Click();
    ASSERT_TRUE(WaitUntilRenderIdle(*window->GetRenderManager()));
    EXPECT_EQ(page->GetSizePanel()->GetActualSize()->GetLabel(), "Actual Size: 1600x800");
    Eval("Sketchup.active_model.active_view._resize(800, 600)");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// A machine out of threads when a render starts, as the user meets it: whichever of the render's threads cannot
// start (its own, a worker, one the ray tracer would start), the render fails with the reason in a box and the log,
// the earlier picture stays byte for byte, and once threads start again the next render makes its picture. A thread
// the ray tracer could not start ended the whole host.
TEST_F(SampleRoomWindow, ARenderOnAMachineOutOfThreadsFailsSayingWhyAndTheNextOneRenders) {
    RenderSize(48, 36);
    ASSERT_NE(GetController(), nullptr);
    addOn.context->GetGuiInterop()->SendRenderMessage = &SendRenderMessage;
    addOn.context->GetGuiInterop()->SendRenderText = &SendRenderText;
    OptionsManager& options = OptionsManager::Get();
    const bool forceMaxThreads = options.ForceMaxThreads;
    const int userThreads = options.UserThreads, saveMethod = options.SaveMethod;
    options.ForceMaxThreads = false;
    options.UserThreads = 4;
    options.SaveMethod = 1; // at the end of the render
    const wxString autoSave = dir + "/auto.png";
    const std::string earlier = "the earlier picture";
    const wxString reason = std::strerror(EAGAIN);
    auto* window = NewWindow(wxSize(700, 500));
    window->SetSize(wxRect(20, 20, 700, 500));
    window->Show();
    window->SetRender(render, addOn.context.get());
    const auto renderToItsEnd = [&] {
        return StartAndWaitUntilIdle(*window);
    };
    // The earlier render, which the toolkit's threads (the fonts' among them) have started for.
    {
        DialogAnswers dialogs;
        dialogs.File(autoSave);
        ASSERT_TRUE(renderToItsEnd()) << "the earlier render ends";
        EXPECT_TRUE(dialogs.AllUsed());
    }
    for (int allowed = 0; allowed <= 4; ++allowed) {
        SCOPED_TRACE(std::to_string(allowed) + " threads start");
        wxFFile(autoSave, "wb").Write(earlier.data(), earlier.size());
        LogRecorder log;
        DialogAnswers dialogs;
        dialogs.File(autoSave);
        dialogs.Button(wxID_OK);
        bool ended = false;
        {
            const orvelle::testkit::ThreadShortage shortage(allowed);
            ended = renderToItsEnd();
            EXPECT_GT(shortage.Refused(), 0);
        }
        ASSERT_TRUE(ended) << "the render ends";
        Turns(5);
        EXPECT_TRUE(dialogs.AllUsed());
        ASSERT_EQ(dialogs.asked.size(), 2u) << "the save file, then the box";
        EXPECT_TRUE(dialogs.asked.back().message.Contains(reason)) << dialogs.asked.back().message;
        EXPECT_TRUE(log.Contains(reason));
        EXPECT_EQ(Bytes(autoSave), earlier) << "the earlier file is kept";
        EXPECT_TRUE(window->GetStatusLine()->GetStatusText(2).Contains("Nothing saved"))
            << window->GetStatusLine()->GetStatusText(2);
    }
    DialogAnswers dialogs;
    dialogs.File(autoSave);
    ASSERT_TRUE(renderToItsEnd()) << "the render after the shortage ends";
    Turns(5);
    EXPECT_TRUE(window->GetStatusLine()->GetStatusText(2).StartsWith("Complete!"))
        << window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(wxImage(autoSave).IsOk()) << "its picture is saved";
    EXPECT_TRUE(dialogs.AllUsed());
    options.ForceMaxThreads = forceMaxThreads;
    options.UserThreads = userThreads;
    options.SaveMethod = saveMethod;
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    Turn();
}

// A user who renders the room in the render window and goes on to File > New, then File > Open: the window moves to
// each next model, and nothing of the add-on's or of its windows keeps a closed model alive.
TEST_F(SampleRoomWindow, ModelsClosedByNewAndOpenAfterARenderInTheWindowAreFreed) {
    const wxString room = dir + "/room.skp";
    HostDrivesTheAddOn host(room);
    Eval("require 'weakref'; $closed_rooms = []");
    for (const char* command : {"Host.new_model", "Host.open_model($room)"}) {
        SCOPED_TRACE(command);
        ASSERT_NE(host.Room(), nullptr);
        orvelle::iface::IRender* rendering = host.app->GetContext()->GetRender();
        rendering->SetPreset(orvelle::testkit::kLowestPreset);
        orvelle::testkit::SetRenderSize(rendering, 64, 48);
        host.app->OpenRenderWindow();
        RenderOnyx* window = ControllerRenderWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(StartAndWaitUntilIdle(*window)) << "the render ends";
        Eval("$closed_rooms << WeakRef.new(Sketchup.active_model); " + std::string(command) + "; nil");
        Turns(5);
        EXPECT_EQ(window->GetRenderManager()->GetState(), RenderManager::Idle);
    }
    Eval("GC.start(full_mark: true, immediate_sweep: true)");
    EXPECT_EQ(NUM2LONG(Eval("$closed_rooms.count(&:weakref_alive?)")), 0) << "of the two rooms rendered and closed";
    Eval("$closed_rooms = nil");
}

} // namespace
