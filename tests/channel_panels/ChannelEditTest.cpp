// The material editor's "Edit" page hosted in a plain frame over a recording
// material: what each panel shows, what each edit writes and under which undo
// label, the layout by material type, the texture dialog and the preview delay.

#include "AlphaChannelEdit.h"
#include "BumpChannelEdit.h"
#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "EmitterChannelEdit.h"
#include "ImageCarousel.h"
#include "MaterialChannelEdit.h"
#include "MaterialMisc.h"
#include "RecordingContext.h"
#include "PathsManager.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "ExpandedComboBox.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "RecordingMaterial.h"
#include "ScreenSaver.h"
#include "Spinner.h"
#include "ovEvents.h"
#include "TestWait.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace orvelle::testkit;
using Log = std::vector<std::string>;

// Registered at static initialisation so the environment is set up before any test here runs;
// gtest takes ownership of the object, and the options name the folder "ov_panels" and turn paths
// on.
static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_panels", .paths = true}));

namespace {

// Each test starts with a fresh page in a fresh frame, no material yet, an empty write log, no
// scripted dialog answers and its own temporary folder. Tests call Open before editing, and
// TearDown checks that every scripted answer was consumed.
class ChannelEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The material editor's size, as the page gets it.
        frame = new wxFrame(nullptr, wxID_ANY, "Edit", wxPoint(40, 40), wxSize(400, 675));
        // The page fills the frame's whole height, so the panels are laid out at the size they get
        // in the editor.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        edit = new MaterialChannelEdit(frame);
        sizer->Add(edit, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Every edited report is checked to come from the page itself and is timestamped, so the
        // quick-edits test can measure the delay from the last edit to its report.
        edit->Bind(ovEVT_MATERIAL_EDITED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), edit);
            edited.push_back(std::chrono::steady_clock::now());
        });
        // CreateTempFileName makes a uniquely named file; removing it and making a directory of
        // that name gives each test an empty folder of its own.
        folder = wxFileName::CreateTempFileName("ov_textures");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override {
        // Destroy only queues the frame's deletion, so the events are pumped before the folder
        // goes and before the answers are checked.
        frame->Destroy();
        PumpEvents();
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        // A dialog answer that was queued but never asked for fails the test here, even if every
        // expectation above passed.
        EXPECT_TRUE(files.AllUsed());
    }
    // Hands the page the material of that type; forgets what the refill did.
    void Open(int type) {
        // The type is set before SetMaterial, so the refill lays the page out for that type. The
        // log is cleared afterwards, so later log comparisons see only what the test's own actions
        // wrote.
        material->type = type;
        edit->SetMaterial(material.get(), &context);
        log.clear();
    }
    // Writes a real 2x2 PNG for paths that must load as a picture; MakeFile below writes bytes
    // that only make the path exist.
    wxString MakePicture(const wxString& name) {
        const wxString path = folder + "/" + name;
        wxImage(2, 2).SaveFile(path, wxBITMAP_TYPE_PNG);
        return path;
    }
    wxString MakeFile(const wxString& name) {
        const wxString path = folder + "/" + name;
        wxFile(path, wxFile::write).Write("picture");
        return path;
    }
    ColorChannelEdit* Colour() const { return edit->GetColorPanel(); }
    // Counts one kind of report of a panel, ahead of the page's own handler.
    int& CountReports(wxWindow* panel, const wxEventTypeTag<wxCommandEvent>& type) {
        // The counter lives in reports, keyed by event type, so the returned reference stays valid
        // for the whole test, and two calls for one type share one counter. Binding on the panel
        // runs before the page's handler, and Skip lets the report go on so the write still
        // happens.
        int& count = reports[type];
        panel->Bind(type, [&count](wxCommandEvent& event) {
            ++count;
            event.Skip();
        });
        return count;
    }

    // Declared before log and material, which both refer to its log: the material's channel writes
    // and the context's start and commit entries land in one list, in the order they happen.
    RecordingContext context;
    Log& log = context.log;
    // The fixture's reference is the only one until Open; the last test counts on a count of 1
    // here.
    reference_pointer<RecordingMaterial> material{new RecordingMaterial(context.log)};
    wxFrame* frame = nullptr;
    MaterialChannelEdit* edit = nullptr;
    DialogAnswers files;
    wxString folder;
    // Times of the page's edited reports, appended by the handler bound in SetUp.
    std::vector<std::chrono::steady_clock::time_point> edited;
    std::map<wxEventType, int> reports;
};

TEST_F(ChannelEditTest, ColourComponentsShowAsTruncatedBytesAndAPickedColourIsWrittenAsBytesOver255) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float component;
        int shown;
    };
    // Shown values come from truncating component times 255. For example, 0.5 gives 127.5, shown
    // as 127; 0.999 gives 254.7, shown as 254. 1.5 gives 382, whose low byte is 382 - 256 = 126,
    // and -0.2 gives -51, which shows as 256 - 51 = 205.
    const Case cases[] = {{0.5f, 127},
                          {1.0f, 255},
                          {0.0f, 0},
                          {0.999f, 254},
                          {0.2f, 51},
                          // Outside 0..1 the byte's low bits show, as the model's readers take them;
                          // what is no number shows as 0.
                          {1.5f, 126},
                          {-0.2f, 205},
                          {nan, 0}};
    Open(0);
    for (const Case& c : cases) {
        material->Channel(0).red = c.component;
        // A refill reads the material again without writing, so the loop can change the component
        // directly between checks.
        edit->UpdateFromMaterial();
        EXPECT_EQ(Colour()->GetColour().Red(), c.shown) << c.component;
    }
    EXPECT_TRUE(log.empty()) << "a refill writes nothing";

    material->Channel(0).red = material->Channel(0).green = material->Channel(0).blue = 0.5f;
    edit->UpdateFromMaterial();
    ASSERT_EQ(Colour()->GetColour(), wxColour(127, 127, 127));
    // Picking the colour already shown still writes, because a pick counts as the user's edit. The
    // byte 127 goes back as 127/255 = 0.498039, not as the 0.5 it came from.
    Pick(Colour()->GetColourPicker(), wxColour(127, 127, 127));
    EXPECT_EQ(log, (Log{"start (ov) Material Color Changed", "ch0 color 0.498039 0.498039 0.498039", "commit"}));
    EXPECT_EQ(material->Channel(0).red, 127 / 255.0f);
}

// Type 7 puts the colour panel on channel 9 and shows the emitter panel, so every setter below has
// a panel to act on.
TEST_F(ChannelEditTest, ValuesSetByCodeAsShownReportNothingAndWriteNothingWhileOthersDo) {
    Open(7);
    MaterialMisc* misc = edit->GetMiscPanel();
    BumpChannelEdit* bump = edit->GetBumpPanel();
    EmitterChannelEdit* emitter = edit->GetEmitterPanel();
    AlphaChannelEdit* alpha = edit->GetAlphaPanel();
    const int& colours = CountReports(Colour(), ovEVT_CHANNEL_COLOR_CHANGED);
    const int& sizes = CountReports(bump, ovEVT_BUMP_SIZE_CHANGED);

    // Each setter is given the value its panel already shows; none of them may report, write or
    // start the preview timer.
    Colour()->SetColour(Colour()->GetColour());
    Colour()->SetLocked(Colour()->IsLocked());
    Colour()->SetTextured(Colour()->IsTextured());
    Colour()->SetTexturePath(Colour()->GetTexturePath());
    Colour()->SetChannelId(Colour()->GetChannelId());
    bump->SetBumpSize(bump->GetBumpSize());
    bump->SetInverted(bump->IsInverted());
    alpha->SetAlpha(alpha->GetAlpha());
    alpha->SetLocked(alpha->IsLocked());
    emitter->SetStyle(emitter->GetStyle());
    emitter->SetPower(emitter->GetPower());
    emitter->SetIesPath(emitter->GetIesPath());
    emitter->SetLocked(emitter->IsLocked());
    misc->SetIor(misc->GetIor());
    misc->SetShininess(misc->GetShininess());
    misc->SetSssDensity(misc->GetSssDensity());
    misc->SetCastShadow(misc->IsCastShadow());
    misc->SetHardEdgeAngle(misc->GetHardEdgeAngle());
    misc->SetEdgeLine(misc->GetEdgeLine());
    misc->SetWeldVertices(misc->IsWeldVertices());
    misc->SetUseEdgeLines(misc->IsUseEdgeLines());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(edit->GetPreviewTimer().IsRunning());
    EXPECT_EQ(colours, 0);

    // A different colour by code is reported once, like the user's; a
    // different size twice (the spinner announces it as well), each written.
    Colour()->SetColour(wxColour(10, 20, 30));
    // One report and one undo step for the colour. The size is reported twice, so it is written in
    // two identical steps, as the log below lists.
    EXPECT_EQ(colours, 1);
    bump->SetBumpSize(2.5f);
    EXPECT_EQ(sizes, 2);
    EXPECT_EQ(log, (Log{"start (ov) Material Color Changed", "ch9 color 0.0392157 0.0784314 0.117647", "commit",
                        "start (ov) Material Bump Size Changed", "float 2 = 2.5", "commit",
                        "start (ov) Material Bump Size Changed", "float 2 = 2.5", "commit"}));
    // Any write starts the preview timer; a set that changes nothing above left it stopped.
    EXPECT_TRUE(edit->GetPreviewTimer().IsRunning());
}

// The channel names an existing file, so choosing the texture style opens no dialog and writes
// datatype 1 and the path in one step.
TEST_F(ChannelEditTest, ChoosingTextureTakesAnExistingFileWithoutAskingAndRemembersItsFolder) {
    const wxString wood = MakeFile("wood.png");
    material->Channel(0).texture = wood.ToStdWstring();
    Open(0);
    ASSERT_FALSE(Colour()->IsTextured());
    EXPECT_FALSE(Colour()->GetTexturePicker()->IsEnabled());
    EXPECT_TRUE(Colour()->GetColourPicker()->IsEnabled());

    Choose(Colour()->GetStyleList(), BaseChannelEdit::TextureStyle);
    EXPECT_EQ(files.Files().size(), 0u);
    EXPECT_EQ(log, (Log{"start (ov) Material Color Style Changed", "ch0 datatype 1",
                        "ch0 texture " + wood.ToStdString(), "commit"}));
    // The named path "Material" is set to the folder of the file that was taken.
    EXPECT_EQ(PathsManager::Get()->GetNamedPath("Material"), folder);
    EXPECT_TRUE(Colour()->IsTextured());
    EXPECT_TRUE(Colour()->GetTexturePicker()->IsEnabled());
    EXPECT_FALSE(Colour()->GetColourPicker()->IsEnabled());
    // Index 1 of the style picture is the textured one; the plain style's picture is not checked.
    EXPECT_EQ(Colour()->GetStyleImage()->current, 1);

    log.clear();
    Choose(Colour()->GetStyleList(), BaseChannelEdit::PlainStyle);
    EXPECT_EQ(log, (Log{"start (ov) Material Color Style Changed", "ch0 datatype 0", "commit"}));
    EXPECT_TRUE(Colour()->GetColourPicker()->IsEnabled());
    EXPECT_FALSE(Colour()->GetTexturePicker()->IsEnabled());
}

// The stored path names no file, so the dialog opens. A cancel makes the panel report the plain
// style, and that report's step opens and commits inside the first step's, which gives the nested
// start and commit pairs.
TEST_F(ChannelEditTest, ChoosingTextureWithoutAFileAsksAndACancelFallsBackToThePlainStyle) {
    material->Channel(0).texture = L"/nowhere/missing.png";
    Open(0);
    files.Cancel();
    Choose(Colour()->GetStyleList(), BaseChannelEdit::TextureStyle);
    EXPECT_EQ(files.Files().size(), 1u);
    EXPECT_EQ(files.LastTitle(), "Select image texture");
    EXPECT_FALSE(Colour()->IsTextured());
    // Bit 1 of the channel bits is the texture flag; it stays clear after the cancel.
    EXPECT_EQ(material->Channel(0).bits & 1, 0);
    // The fallback is the panel's own style report, handled inside the first.
    EXPECT_EQ(log, (Log{"start (ov) Material Color Style Changed", "start (ov) Material Color Style Changed",
                        "ch0 datatype 0", "commit", "commit"}));

    // A file chosen in the dialog is taken, shown and remembered; the panel
    // reports the new path, written inside the style's step.
    log.clear();
    const wxString stone = MakeFile("stone.png");
    // The dialog opens in the folder last used for textures.
    PathsManager::Get()->SetLastDirectory("Material", folder);
    // The answer is queued before the choice that opens the dialog, and it names the file relative
    // to the folder set just above.
    files.ChooseFile("stone.png");
    Choose(Colour()->GetStyleList(), BaseChannelEdit::TextureStyle);
    const std::string written = "ch0 texture " + stone.ToStdString();
    // The texture is written twice: once by the style step and once by the panel's texture report,
    // which is handled inside it.
    EXPECT_EQ(log, (Log{"start (ov) Material Color Style Changed", "ch0 datatype 1", written,
                        "start (ov) Material Color Texture Changed", written, "commit", "commit"}));
    EXPECT_EQ(Colour()->GetTexturePath(), stone);
    EXPECT_TRUE(Colour()->IsTextured());
    EXPECT_EQ(PathsManager::Get()->GetNamedPath("Material"), folder);
}

TEST_F(ChannelEditTest, LockingTheColourPanelShowsTheHostMaterialAndTheChainsFollowWithoutWrites) {
    // Channel 8 serves as the host that locked channels show; its red of 1.0 is expected back as
    // 255.
    RecordingChannel& host = material->Channel(8);
    host.red = 1.0f;
    host.texture = L"/host/brick.png";
    material->Channel(0).red = 0.2f;
    Open(0);
    ASSERT_FALSE(Colour()->IsLocked());
    EXPECT_EQ(edit->GetAlphaPanel()->GetLockImage()->current, 1);
    EXPECT_EQ(edit->GetEmitterPanel()->GetLockImage()->current, 1);

    // Locking writes datatype 2 (bits value 2). The panel then shows the host's colour and texture
    // without writing them, and the alpha and emitter panels lock with it: their lock image goes
    // from 1 (unlocked) to 0 (locked).
    Click(Colour()->GetLockButton());
    EXPECT_EQ(log, (Log{"start (ov) Material Color Lock Changed", "ch0 datatype 2", "commit"}));
    EXPECT_TRUE(Colour()->IsLocked());
    EXPECT_EQ(Colour()->GetColour(), wxColour(255, 0, 0));
    EXPECT_TRUE(Colour()->IsTextured());
    EXPECT_EQ(Colour()->GetTexturePath(), "/host/brick.png");
    EXPECT_TRUE(edit->GetAlphaPanel()->IsLocked());
    EXPECT_TRUE(edit->GetEmitterPanel()->IsLocked());
    EXPECT_EQ(edit->GetAlphaPanel()->GetLockImage()->current, 0);
    EXPECT_EQ(edit->GetEmitterPanel()->GetLockImage()->current, 0);
}

TEST_F(ChannelEditTest, UnlockingALinkedTextureKeepsItOnlyWithAFileOfItsOwn) {
    struct Case {
        const char* answer; // null: cancelled
        Log expected;
    };
    const wxString own = MakeFile("own.png");
    // Datatype 1 is written first in both cases. A cancel then takes it back to 0, while a chosen
    // file has its path written, in the same step.
    const Case cases[] = {
        {nullptr, {"start (ov) Material Color Lock Changed", "ch0 datatype 1", "ch0 datatype 0", "commit"}},
        {"own.png",
         {"start (ov) Material Color Lock Changed", "ch0 datatype 1", "ch0 texture " + own.ToStdString(), "commit"}},
    };
    for (const Case& c : cases) {
        // Bits 2 is the locked state; each case starts locked with no texture of its own and a
        // host texture.
        material->Channel(0).bits = 2;
        material->Channel(0).texture.clear();
        material->Channel(8).texture = L"/host/brick.png";
        Open(0);
        ASSERT_TRUE(Colour()->IsLocked());
        PathsManager::Get()->SetLastDirectory("Material", folder);
        if (c.answer)
            files.ChooseFile(c.answer);
        else
            files.Cancel();
        Click(Colour()->GetLockButton());
        // files is not reset between cases, so the dialog count keeps rising: 1 after the cancel
        // case, 2 after the chosen-file case. Reordering the cases would break this.
        EXPECT_EQ(files.Files().size(), c.answer ? 2u : 1u);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(Colour()->IsTextured(), c.answer != nullptr);
    }
}

// Channels 0, 2 and 7 start locked to the host, with the colour channel set per case. With the
// colour locked, a reflection or bump edit first writes datatype 0 to its own channel; with the
// colour unlocked, a locked reflection writes its colour to the host as well.
TEST_F(ChannelEditTest, ReflectionAndBumpEditsBehindALockedColourPanelCutTheirLinkFirst) {
    const wxString bumps = MakePicture("bumps.png");
    struct Case {
        const char* name;
        int colourBits;
        std::function<void(MaterialChannelEdit*)> act;
        Log expected;
    };
    const Case cases[] = {
        {"locked colour, reflection colour",
         2,
         [](MaterialChannelEdit* e) { Pick(e->GetReflectionPanel()->GetColourPicker(), wxColour(51, 102, 153)); },
         {"start (ov) Material Reflection Color Changed", "ch2 datatype 0", "ch2 color 0.2 0.4 0.6", "commit"}},
        {"unlocked colour, reflection colour",
         0,
         [](MaterialChannelEdit* e) { Pick(e->GetReflectionPanel()->GetColourPicker(), wxColour(51, 102, 153)); },
         {"start (ov) Material Reflection Color Changed", "ch2 color 0.2 0.4 0.6", "ch8 color 0.2 0.4 0.6", "commit"}},
        {"locked colour, bump texture",
         2,
         [&](MaterialChannelEdit* e) { Type(e->GetBumpPanel()->GetTexturePicker()->GetTextField(), bumps); },
         {"start (ov) Material Bump Texture Changed", "ch7 datatype 0", "ch7 texture " + bumps.utf8_string(),
          "commit"}},
        // The colour panel's own edits reach the host material through the link.
        {"locked colour, colour",
         2,
         [](MaterialChannelEdit* e) { Pick(e->GetColorPanel()->GetColourPicker(), wxColour(51, 102, 153)); },
         {"start (ov) Material Color Changed", "ch0 color 0.2 0.4 0.6", "ch8 color 0.2 0.4 0.6", "commit"}},
    };
    for (const Case& c : cases) {
        // The reset runs before each case because the previous case's writes changed the recorded
        // bits.
        for (int id : {0, 2, 7}) material->Channel(id).bits = 2;
        material->Channel(0).bits = c.colourBits;
        material->Channel(8).red = material->Channel(8).green = material->Channel(8).blue = 0.9f;
        Open(0);
        c.act(edit);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Five quick alpha edits: each is written at once, but the edited report waits a second after the
// last of them. For example, edits at 0, 150, 300, 450 and 600 ms give one report at 1600 ms or
// later.
TEST_F(ChannelEditTest, FiveQuickEditsMakeOneEditedReportASecondAfterTheLast) {
    using namespace std::chrono_literals;
    Open(0);
    Spinner* alpha = edit->GetAlphaPanel()->GetAlphaSpinner();
    const auto alphaEdits = [&] {
        return std::count(log.begin(), log.end(), "start (ov) Material Alpha Changed");
    };
    // Five edits 150 ms apart, each restarting the report's one-second wait. A loaded machine may stretch a gap
    // past that second, and such a burst says nothing about the restart: it is typed again (its report still
    // pending is restarted by the next burst's first edit).
    std::chrono::steady_clock::time_point last;
    bool quick = false;
    // Up to ten bursts are tried; the loop ends at the first burst whose gaps all stayed under 900
    // ms.
    for (int burst = 0; burst < 10 && !quick; ++burst) {
        edited.clear();
        quick = true;
        std::chrono::steady_clock::time_point previous;
        bool first = true;
        for (const char* typed : {"10", "20", "30", "40", "50"}) {
            const auto starts = std::chrono::steady_clock::now();
            const auto before = alphaEdits();
            Type(alpha, typed);
            ASSERT_EQ(alphaEdits(), before + 1) << "the edit is taken at once, restarting the wait";
            last = std::chrono::steady_clock::now();
            // The gap runs from the start of the previous edit to the end of this one, so a slow
            // edit counts against the burst as well.
            if (!first && last - previous >= 900ms) quick = false;
            previous = starts;
            first = false;
            TurnFor(150ms);
        }
    }
    ASSERT_TRUE(quick) << "in ten bursts, the machine never typed five edits within a second of each other";
    EXPECT_TRUE(edited.empty()) << "600 ms of edits, each restarting the wait";
    // The edited report is awaited in 10 ms turns of the event loop.
    ASSERT_TRUE(orvelle::testkit::WaitUntil([&] { return !edited.empty(); }, [] { TurnFor(10ms); }, 0ms));
    // The report may come no sooner than one second after the last edit ended, less a 10 ms
    // margin.
    EXPECT_GE(edited[0] - last, 990ms);
    // Long enough for a second report a second after anything else to arrive, so the count of one
    // means there is none.
    TurnFor(1200ms); // a second report, were there one, would come in here
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(ChannelEditTest, EachMaterialTypeChoosesItsChannelsPanelsAndMiscControls) {
    struct Case {
        int type;
        int colour;
        // A hidden reflection panel keeps the channel it had for the previous case, so the case
        // order matters: type 4 expects the 3 that type 3 left.
        int reflection; // -1: hidden, left on its previous channel
        bool emitter;
        int misc;
        const char* picture;
    };
    // The misc masks use the bits of the controls table below. For example, 0x7B leaves only 0x04
    // (SSS density) off, 0x79 also turns off shininess, 0x78 also turns off IOR, and 0x7F enables
    // all. Types -1 and 42 get the same layout as type 8.
    const Case cases[] = {
        {0, 0, 2, false, 0x7B, "material_edit_matte"},
        {1, 0, 2, false, 0x7B, nullptr},
        {2, 4, 3, false, 0x79, nullptr},
        {3, 6, 3, false, 0x7B, nullptr},
        {4, 3, -1, false, 0x79, "material_edit_thin_glass"},
        {5, 0, 2, false, 0x7B, nullptr},
        {6, 0, 2, false, 0x7B, nullptr},
        {7, 9, -1, true, 0x78, "material_edit_emitter"},
        {8, 0, 2, false, 0x7F, nullptr},
        {9, 0, 2, false, 0x7B, nullptr},
        {10, 0, 2, false, 0x7B, nullptr},
        {11, 0, 2, false, 0x7F, nullptr},
        {-1, 0, 2, false, 0x7F, nullptr},
        {42, 0, 2, false, 0x7F, nullptr},
    };
    MaterialMisc* misc = edit->GetMiscPanel();
    // Bit 0x20 appears twice: the edge-line spinner and the use-edge-lines box are enabled
    // together.
    const std::pair<int, wxWindow*> controls[] = {
        {0x01, misc->GetIorSpinner()},           {0x02, misc->GetShininessSpinner()},
        {0x04, misc->GetSssDensitySpinner()},    {0x08, misc->GetCastShadowBox()},
        {0x10, misc->GetHardEdgeAngleSpinner()}, {0x20, misc->GetEdgeLineSpinner()},
        {0x20, misc->GetUseEdgeLinesBox()},      {0x40, misc->GetWeldVerticesBox()},
    };
    // Colours of their own, so the pictures show each panel's channel.
    const float colours[10][3] = {
        {0.80f, 0.55f, 0.30f}, {}, {1.0f, 1.0f, 1.0f}, {0.55f, 0.75f, 0.85f}, {0.9f, 0.95f, 1.0f}, {},
        {0.6f, 0.8f, 0.7f},    {}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.85f, 0.4f}};
    // Empty rows leave those channels black; channel 7's colour is replaced by the texture set
    // below.
    for (int id = 0; id < 10; ++id) {
        material->Channel(id).red = colours[id][0];
        material->Channel(id).green = colours[id][1];
        material->Channel(id).blue = colours[id][2];
    }
    material->Channel(7).bits = 1;
    material->Channel(7).texture = L"/textures/bumps.png";
    // Starts at 0, though the first case shows the reflection and so never uses it.
    int previousReflection = 0;
    for (const Case& c : cases) {
        Open(c.type);
        EXPECT_EQ(Colour()->GetChannelId(), c.colour) << c.type;
        EXPECT_EQ(edit->GetReflectionPanel()->IsShown(), c.reflection >= 0) << c.type;
        EXPECT_EQ(edit->GetReflectionPanel()->GetChannelId(), c.reflection >= 0 ? c.reflection : previousReflection)
            << c.type;
        previousReflection = edit->GetReflectionPanel()->GetChannelId();
        EXPECT_EQ(edit->GetEmitterPanel()->IsShown(), c.emitter) << c.type;
        EXPECT_TRUE(edit->GetBumpPanel()->IsShown());
        EXPECT_EQ(edit->GetBumpPanel()->GetChannelId(), 7);
        EXPECT_TRUE(Colour()->IsShown() && edit->GetAlphaPanel()->IsShown() && misc->IsShown());
        for (const auto& [bit, control] : controls)
            EXPECT_EQ(control->IsEnabled(), (c.misc & bit) != 0) << c.type << " control bit " << bit;
        EXPECT_TRUE(log.empty()) << "opening a material writes nothing";
        // Screens are saved for three layouts only: matte, thin glass and emitter.
        if (c.picture) SaveScreen(frame, c.picture);
    }
}

TEST_F(ChannelEditTest, EmitterStylesWriteTheirThreeFlagsAndTheStoredFlagsChooseTheStyleShown) {
    struct Case {
        int style;
        const char* useIes;
        const char* fake;
        const char* visible;
    };
    // Each style writes the IES flag (11), the fake flag (14) and the visible flag (7) in that
    // order, in one step; only the IES style enables the IES picker.
    const Case cases[] = {
        {1, "false", "true", "true"},
        {2, "false", "false", "false"},
        {3, "true", "false", "true"},
        {0, "false", "false", "true"},
    };
    Open(7);
    EmitterChannelEdit* emitter = edit->GetEmitterPanel();
    for (const Case& c : cases) {
        log.clear();
        Choose(emitter->GetStyleList(), c.style);
        EXPECT_EQ(log, (Log{"start (ov) Material Emitter Style Changed", std::string("bool 11 = ") + c.useIes,
                            std::string("bool 14 = ") + c.fake, std::string("bool 7 = ") + c.visible, "commit"}))
            << c.style;
        EXPECT_EQ(emitter->GetIesPicker()->IsEnabled(), c.style == EmitterChannelEdit::Ies) << c.style;
        EXPECT_EQ(emitter->GetStyleImage()->current, c.style);
    }

    struct Stored {
        bool useIes, fake, visible;
        int shown;
    };
    // Stored flags pick the style in order. IES set shows 3 whatever else is set; otherwise fake
    // shows 1; otherwise visible shows 0; and with none set it shows 2.
    const Stored stored[] = {{true, true, true, 3},
                             {true, false, false, 3},
                             {false, true, false, 1},
                             {false, false, false, 2},
                             {false, false, true, 0}};
    for (const Stored& s : stored) {
        // Refills, like these, write nothing, so the log is cleared only once after this loop.
        material->flags = {{11, s.useIes}, {14, s.fake}, {7, s.visible}};
        edit->UpdateFromMaterial();
        EXPECT_EQ(emitter->GetStyle(), s.shown) << s.useIes << s.fake << s.visible;
    }

    // Power and the IES file are material properties; a typed file is one step
    // when its typing ends, written as it stands, and a path naming no file is
    // refused.
    const wxString lamp = MakeFile("a.ies");
    log.clear();
    Type(emitter->GetPowerSpinner(), "75");
    TypeKeys(emitter->GetIesPicker()->GetTextField(), lamp);
    PressEnter(emitter->GetIesPicker()->GetTextField());
    // Queued for the message that the refused path below raises; TearDown checks that it was used.
    files.Button(wxID_OK);
    // No write follows for this path, and the log ends with the IES file's step.
    Type(emitter->GetIesPicker()->GetTextField(), folder + "/none.ies");
    EXPECT_EQ(log, (Log{"start (ov) Material Emitter Power Changed", "float 13 = 75", "commit",
                        "start (ov) Material Emitter IES Changed", "string 12 = " + lamp.utf8_string(), "commit"}));
    // The refusal names the full path as typed.
    EXPECT_EQ(files.Messages().back().message, "There is no file " + folder + "/none.ies.");
}

TEST_F(ChannelEditTest, AlphaInPercentGoesToTheColourChannelAndToTheHostOnlyWhenLocked) {
    struct Case {
        int type;
        int channel;
        bool locked;
    };
    // The alpha panel follows the colour panel's channel: 0 for type 0, 4 for type 2 and 9 for
    // type 7. The host receives the alpha only when that channel is locked.
    const Case cases[] = {{0, 0, false}, {0, 0, true}, {2, 4, false}, {2, 4, true}, {7, 9, false}, {7, 9, true}};
    for (const Case& c : cases) {
        material->Channel(c.channel).bits = c.locked ? 2 : 0;
        // Alpha is stored as a fraction and shown in percent: 1.0 shows as 100, and typing 50
        // writes 0.5.
        material->Channel(c.channel).alpha = 1.0f;
        material->Channel(8).alpha = 1.0f;
        Open(c.type);
        EXPECT_EQ(edit->GetAlphaPanel()->GetAlpha(), 100.0f);
        Type(edit->GetAlphaPanel()->GetAlphaSpinner(), "50");
        Log expected{"start (ov) Material Alpha Changed", "ch" + std::to_string(c.channel) + " alpha 0.5"};
        if (c.locked) expected.push_back("ch8 alpha 0.5");
        expected.push_back("commit");
        EXPECT_EQ(log, expected) << c.type << (c.locked ? " locked" : " unlocked");
    }
    Spinner* spinner = edit->GetAlphaPanel()->GetAlphaSpinner();
    EXPECT_EQ(spinner->GetIncrement(), 5.0f);
    log.clear();
    // The spinner is left on type 7 with channel 9 locked from the last case. 150 is clamped to
    // 100, so 1 is written to channel 9 and to the host.
    Type(spinner, "150");
    EXPECT_EQ(spinner->GetValue(), 100.0f);
    EXPECT_EQ(log, (Log{"start (ov) Material Alpha Changed", "ch9 alpha 1", "ch8 alpha 1", "commit"}));
}

TEST_F(ChannelEditTest, OneMiscChangeWritesAllEightPropertiesInOneStepDisabledOnesIncluded) {
    // Floats are keyed by property number; the misc panel reads 0, 1, 10, 3 and 9, and flags 4 and
    // 8.
    material->floats = {{0, 1.5f}, {1, 300.0f}, {10, 20.0f}, {3, 45.0f}, {9, 0.002f}};
    material->flags = {{4, true}, {8, false}};
    Open(2);
    MaterialMisc* misc = edit->GetMiscPanel();
    ASSERT_FALSE(misc->GetShininessSpinner()->IsEnabled());
    // Type 2 disables shininess (mask 0x79), yet one tick writes all eight properties, disabled
    // ones included, in the fixed order the log shows. Unticking writes bool 6 as false.
    Tick(misc->GetCastShadowBox(), false);
    EXPECT_EQ(log,
              (Log{"start (ov) Material Property Changed", "float 0 = 1.5", "float 1 = 300", "float 10 = 20",
                   "bool 6 = false", "float 3 = 45", "float 9 = 0.002", "bool 8 = false", "bool 4 = true", "commit"}));

    // Typed values are written as entered, within the spinners' range.
    log.clear();
    // The spinner's range floors -2 at 0, and 0 is what is written.
    Type(misc->GetIorSpinner(), "-2");
    EXPECT_EQ(misc->GetIor(), 0.0f);
    EXPECT_EQ(log[1], "float 0 = 0");
    EXPECT_EQ(misc->GetEdgeLineSpinner()->GetIncrement(), 0.001f);
}

TEST_F(ChannelEditTest, BumpSizeAndInvertAreMaterialPropertiesNeverTheChannels) {
    material->Channel(7).bits = 2;
    Open(0);
    BumpChannelEdit* bump = edit->GetBumpPanel();
    // The bump channel is locked with no texture, so the size spinner is disabled. Typing into it
    // still writes the material property float 2, and no channel-7 write appears.
    EXPECT_FALSE(bump->GetSizeSpinner()->IsEnabled()) << "no texture, no size";
    Type(bump->GetSizeSpinner(), "2.5");
    Tick(bump->GetInvertBox(), true);
    EXPECT_EQ(log, (Log{"start (ov) Material Bump Size Changed", "float 2 = 2.5", "commit",
                        "start (ov) Material Bump Invert Changed", "bool 5 = true", "commit"}));
    EXPECT_EQ(bump->GetSizeSpinner()->GetIncrement(), 0.1f);
}

// Before Open the page holds no material, so a pick neither writes nor starts the preview timer.
TEST_F(ChannelEditTest, WithoutAMaterialEditsWriteNothingAndTheMaterialIsHeldCounted) {
    Pick(Colour()->GetColourPicker(), wxColour(1, 2, 3));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(edit->GetPreviewTimer().IsRunning());

    // Only the fixture's pointer holds the material; Open adds the page's count, and switching
    // materials gives it back.
    EXPECT_EQ(material->ReferenceCount(), 1);
    material->Channel(0).red = 1.0f;
    Open(0);
    EXPECT_EQ(material->ReferenceCount(), 2);
    EXPECT_EQ(material->Channel(0).ReferenceCount(), 1) << "every channel reference taken was given back";
    reference_pointer<RecordingMaterial> other(new RecordingMaterial(context.log));
    edit->SetMaterial(other.get(), &context);
    EXPECT_EQ(material->ReferenceCount(), 1);
    EXPECT_EQ(other->ReferenceCount(), 2);

    // No material: the held one is let go, the panels keep what they show,
    // and edits write nothing.
    material->Channel(0).red = 0.0f;
    edit->SetMaterial(material.get(), &context);
    const wxColour shown = Colour()->GetColour();
    // With no material set, the panels keep the colour they last showed. The later pick and alpha
    // edit write nothing.
    edit->SetMaterial(nullptr, nullptr);
    EXPECT_EQ(material->ReferenceCount(), 1);
    EXPECT_EQ(edit->GetMaterial(), nullptr);
    EXPECT_EQ(Colour()->GetColour(), shown);
    log.clear();
    Pick(Colour()->GetColourPicker(), wxColour(1, 2, 3));
    Type(edit->GetAlphaPanel()->GetAlphaSpinner(), "20");
    EXPECT_TRUE(log.empty());
}

} // namespace
