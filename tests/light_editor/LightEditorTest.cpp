// The light editor's frame: pages enabled by the light's kind, the lights menu
// (its limit, counts and order), the conversions, all lights on and off, the
// light tool button, the controller opening and closing it, and a picture of
// each page.

#include "CutOff.h"
#include "DialogAnswers.h"
#include "EditEnd.h"
#include "EventPump.h"
#include "LightFakes.h"
#include "LightOnyx.h"
#include "ScreenSaver.h"
#include "ScrollBarInSight.h"
#include "Spinner.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovBackground.h"
#include "ovController.h"
#include "ovLightIES.h"
#include "ovLightProjector.h"
#include "ovLightSpot.h"
#include "ovLightStandard.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovOnyxTitleBar.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace light_fakes;
using namespace orvelle::testkit;

// Registered during static initialisation, so gtest sets the toolkit environment up before the
// first test of this binary runs and tears it down after the last; gtest owns the object it is
// given.
static auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_light_editor", .paths = true}));

namespace {

// Each test gets a fresh editor, shown at (150, 150) at the default size, and a fresh LightModel
// whose context log records every write and undo step in order.
class LightEditorTest : public ::testing::Test {
protected:
    // The editor starts with no light and no context; several tests depend on that state, for
    // example a menu that lists only its two fixed items, or a tool button that does nothing.
    void SetUp() override {
        editor = new LightOnyx(nullptr, wxPoint(150, 150), LightBase::GetDefaultSize());
        editor->Show();
    }
    // Clearing the light first makes the editor release the light it holds while the test's own
    // reference still exists.
    void TearDown() override {
        editor->SetLight(nullptr, nullptr);
        // Destroy is deferred in wxWidgets, so events are pumped to let the window really go. The
        // check then fails any test that queued a dialog answer the editor never asked for.
        editor->Destroy();
        PumpEvents();
        EXPECT_TRUE(answers.AllUsed());
    }
    // The labels of the menu's items, in order.
    static std::vector<wxString> Items(ovOnyxMenu* menu) {
        // Only ovOnyxMenuButton children are collected; any other child of the root column is
        // skipped.
        std::vector<wxString> labels;
        for (wxWindow* child : menu->GetDropDown()->GetRootColumn()->GetChildren())
            if (auto* item = dynamic_cast<ovOnyxMenuButton*>(child)) labels.push_back(item->GetLabel());
        return labels;
    }
    // Returns the first button whose label matches exactly, or nullptr. Tests call Click on the
    // result directly, so the label must be on the menu.
    static ovOnyxMenuButton* Item(ovOnyxMenu* menu, const wxString& label) {
        for (wxWindow* child : menu->GetDropDown()->GetRootColumn()->GetChildren())
            if (auto* item = dynamic_cast<ovOnyxMenuButton*>(child); item && item->GetLabel() == label) return item;
        return nullptr;
    }
    // Clicking rebuilds the drop-down; the menu test sees a fresh "collect" entry on each open.
    // The drop-down is then hidden, but its buttons stay as children, so Item can still find and
    // click them afterwards.
    std::vector<wxString> OpenLightsMenu() {
        editor->GetLightsMenu()->Click();
        std::vector<wxString> labels = Items(editor->GetLightsMenu());
        editor->GetLightsMenu()->GetDropDown()->Hide();
        return labels;
    }
    // IsThisEnabled reads the page's own flag, not a state inherited from its parent window.
    bool PageEnabled(int page) const { return editor->GetNotebook()->GetPage(page)->IsThisEnabled(); }
    wxString NameLabel() const { return editor->GetStandardPage()->GetNameLabel()->GetLabel(); }
    void Clear() { context.log.clear(); }
    bool Logged(const std::string& entry) const {
        return std::find(context.log.begin(), context.log.end(), entry) != context.log.end();
    }

    LightOnyx* editor = nullptr;
    LightModel model;
    // Binds to a member of model, which is declared first, so the reference is bound only after
    // model has been built.
    orvelle::testkit::RecordingContext& context = model.context;
    // Holds the dialog answers a test queues and records each message the editor shows.
    DialogAnswers answers;
};

} // namespace

// Each case starts on the Sky page, so landing on the Standard page shows that SetLight makes the
// switch. The IES page is expected to be enabled exactly when the Spot page is. The label follows
// the profile: for "spot with a profile", the kind is kSpot with profile true, the spot and IES
// pages are enabled, and the label is the IES one rather than "Spotlight Name:".
TEST_F(LightEditorTest, TheLightsKindChoosesThePagesAndTheNameLabel) {
    struct Case {
        const char* what;
        FakeLight::Kind kind;
        bool profile;
        bool spot, projector;
        const char* label;
    } cases[] = {
        {"point", FakeLight::kPoint, false, false, false, "Point Light Name:"},
        {"spot", FakeLight::kSpot, false, true, false, "Spotlight Name:"},
        {"spot with a profile", FakeLight::kSpot, true, true, false, "IES (Photometric) Light Name:"},
        {"projector", FakeLight::kProjector, false, false, true, "Projector Name:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each iteration makes a fresh light. The editor keeps its own reference to it until the
        // next SetLight replaces it.
        reference_pointer<FakeLight> light(new FakeLight(context.log, c.kind, L"Lamp"));
        light->profile = c.profile;
        editor->GetNotebook()->SetSelection(LightBase::kSkyPage);
        editor->SetLight(light.get(), &context);
        EXPECT_EQ(editor->GetNotebook()->GetSelection(), LightBase::kStandardPage);
        EXPECT_TRUE(PageEnabled(LightBase::kStandardPage));
        EXPECT_EQ(PageEnabled(LightBase::kSpotPage), c.spot);
        EXPECT_EQ(PageEnabled(LightBase::kIESPage), c.spot);
        EXPECT_EQ(PageEnabled(LightBase::kProjectorPage), c.projector);
        EXPECT_TRUE(PageEnabled(LightBase::kSkyPage));
        EXPECT_EQ(NameLabel(), c.label);
    }
}

TEST_F(LightEditorTest, WithoutALightTheSkyPageIsShownAndTheLightPagesAreDisabled) {
    reference_pointer<FakeLight> spot(new FakeLight(context.log, FakeLight::kSpot, L"Cone"));
    editor->SetLight(spot.get(), &context);
    // Cleared after the spot is loaded, so the log holds only what unloading writes.
    Clear();
    editor->SetLight(nullptr, &context);
    EXPECT_EQ(editor->GetNotebook()->GetSelection(), LightBase::kSkyPage);
    for (int page : {LightBase::kStandardPage, LightBase::kSpotPage, LightBase::kIESPage, LightBase::kProjectorPage})
        EXPECT_FALSE(PageEnabled(page)) << page;
    EXPECT_TRUE(PageEnabled(LightBase::kSkyPage));
    EXPECT_EQ(editor->GetSpotPage()->GetFalloffSpinner()->GetValue(), 0.0f);
    EXPECT_EQ(editor->GetSpotPage()->GetHotspotSpinner()->GetValue(), 0.0f);
    // The environment page still loads, inside the one step, and writes nothing.
    EXPECT_EQ(context.log, (std::vector<std::string>{"start (ov) Initialize Light Editor", "commit"}));
    // A count of 1 means only the test's pointer still holds the spot.
    EXPECT_EQ(spot->ReferenceCount(), 1) << "the editor let the light go";
}

// The name is changed behind the editor's back on each pass. Each tab selection, the Sky page's
// included, reloads the Standard page from the light. The reload also writes the name back, so
// three selections leave exactly three SetName entries; the rfind(prefix, 0) == 0 check is a
// prefix test.
TEST_F(LightEditorTest, SwitchingTabsReloadsTheStandardPageEachTime) {
    reference_pointer<FakeLight> light(new FakeLight(context.log, FakeLight::kPoint, L"Lamp"));
    editor->SetLight(light.get(), &context);
    Clear();
    for (int page : {LightBase::kSkyPage, LightBase::kStandardPage, LightBase::kSpotPage}) {
        light->name = L"Renamed" + std::to_wstring(page);
        editor->GetNotebook()->SetSelection(page);
        EXPECT_EQ(editor->GetStandardPage()->GetNameField()->GetValue(), light->name);
    }
    EXPECT_EQ(std::count_if(context.log.begin(), context.log.end(),
                            [](const std::string& e) { return e.rfind("SetName", 0) == 0; }),
              3);
}

// A name still being typed when the editor moves on belongs to the light it was
// typed for: it is written there as its own step, before the editor's own opens.
TEST_F(LightEditorTest, ANameStillBeingTypedGoesToItsLightAsItsOwnStepBeforeTheEditorMovesOn) {
    // Both lights are held by the model's scene definitions, so the raw pointers stay valid
    // throughout the test.
    FakeLight* lamp = model.AddLight(L"Lamp", 1);
    FakeLight* cone = model.AddLight(L"Cone", 1, FakeLight::kSpot);
    // ready runs before the log is cleared, so opening a menu adds nothing to what is checked.
    // next is the first entry of the step the editor opens for its own action.
    const struct {
        const char* what;
        std::function<void()> ready; // what comes before the typing
        std::function<void()> moveOn;
        const char* next;
    } cases[] = {
        {"another light loaded", nullptr, [&] { editor->SetLight(cone, &context); },
         "start (ov) Initialize Light Editor"},
        {"a tab switch", nullptr, [&] { editor->GetNotebook()->SetSelection(LightBase::kSkyPage); },
         "start (ov) Change Light Name"},
        {"all lights off", [&] { OpenLightsMenu(); }, [&] { Item(editor->GetLightsMenu(), "All Off")->Click(); },
         "start (ov) All Lights Off"},
        {"a conversion", [&] { editor->GetConvertMenu()->Click(); },
         [&] { Item(editor->GetConvertMenu(), "Spot")->Click(); }, "start (ov) Convert Light to Spot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may leave the editor holding the cone or a converted light, so the name is reset
        // and the lamp is loaded again each time.
        lamp->name = L"Lamp";
        editor->SetLight(lamp, &context);
        if (c.ready) c.ready();
        Clear();
        // The keys are typed without ending the edit, so the name is still pending when moveOn
        // runs.
        TypeKeys(editor->GetStandardPage()->GetNameField(), "Desk lamp");
        c.moveOn();
        // Guards the four-entry slice below.
        ASSERT_GE(context.log.size(), 4u);
        EXPECT_EQ(Log(context.log.begin(), context.log.begin() + 4),
                  (Log{"start (ov) Change Light Name", "SetName Desk lamp", "commit", c.next}));
        EXPECT_EQ(lamp->name, L"Desk lamp");
        Clear();
        // Waits past the pause after which a resting field would write its text, plus a margin. An
        // empty log then shows that the pending name was taken only once.
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
        EXPECT_TRUE(context.log.empty()) << "nothing typed is left to take";
    }
}

TEST_F(LightEditorTest, TheLightsMenuListsAtMost200LightsSortedWithTheirCounts) {
    // A fresh editor has no context, so only the two fixed items appear.
    EXPECT_EQ(OpenLightsMenu(), (std::vector<wxString>{"All On", "All Off"})) << "no context, no lights";
    editor->SetLight(nullptr, &context);
    EXPECT_EQ(OpenLightsMenu(), (std::vector<wxString>{"All On", "All Off"})) << "a model without lights";
    // The separator sits on "All Off", between the fixed items and the lights.
    EXPECT_TRUE(Item(editor->GetLightsMenu(), "All Off")->HasSeparator());

    model.AddLight(L"Beta", 1);
    model.AddLight(L"alpha", 3);
    model.AddLight(L"Alpha", 2);
    model.AddLight(L"Lamp", 5);
    // Names are ordered without regard to case. "Alpha", added after "alpha", still comes first.
    // Each label is the name followed by its instance count in brackets.
    EXPECT_EQ(OpenLightsMenu(),
              (std::vector<wxString>{"All On", "All Off", "Alpha[2]", "alpha[3]", "Beta[1]", "Lamp[5]"}));
    EXPECT_TRUE(Logged("collect")) << "collected afresh";

    // From 1000 to 1199 every name has four digits, so text order equals number order. Exactly 200
    // lights fill the menu: 2 fixed items + 200 = 202.
    model.lights.definitions.clear();
    for (int i = 0; i < 200; ++i) model.AddLight(L"Light" + std::to_wstring(1000 + i), 1);
    const std::vector<wxString> full = OpenLightsMenu();
    EXPECT_EQ(full.size(), 202u);
    EXPECT_EQ(full[2], "Light1000[1]");
    EXPECT_EQ(full.back(), "Light1199[1]");

    // A 201st light goes past the limit. Each open then shows a message and keeps only the fixed
    // items, so one OK answer is queued for each click.
    model.AddLight(L"Light1200", 1);
    for (int click = 0; click < 2; ++click) {
        answers.Then(wxID_OK);
        EXPECT_EQ(OpenLightsMenu(), (std::vector<wxString>{"All On", "All Off"}));
    }
    ASSERT_EQ(answers.asked.size(), 2u) << "one message per click";
    EXPECT_EQ(answers.asked[0].title, "Lights...");
    EXPECT_EQ(answers.asked[0].message, "There are too many lights in the scene to display in the menu.");
}

// Zed is added as well, so the pick is made by label. It then sorts after Cone.
TEST_F(LightEditorTest, ALightPickedFromTheMenuIsSelectedInTheModelAndShown) {
    model.AddLight(L"Zed", 1);
    FakeLight* cone = model.AddLight(L"Cone", 2, FakeLight::kSpot);
    editor->SetLight(nullptr, &context);
    OpenLightsMenu();
    Clear();
    // The model's selection comes first, then the editor loads the light and returns to the
    // Standard page.
    Item(editor->GetLightsMenu(), "Cone[2]")->Click();
    EXPECT_EQ(editor->GetLight(), cone);
    EXPECT_EQ(context.log.front(), "select Cone");
    EXPECT_EQ(NameLabel(), "Spotlight Name:");
    EXPECT_EQ(editor->GetNotebook()->GetSelection(), LightBase::kStandardPage);
    EXPECT_TRUE(PageEnabled(LightBase::kSpotPage));
}

TEST_F(LightEditorTest, ConvertIsDisabledWithoutALightAndConvertsTheHeldLight) {
    // The pane is fetched once and checked after later clicks, so the same root column persists
    // across opens.
    ovOnyxMenuPane* pane = editor->GetConvertMenu()->GetDropDown()->GetRootColumn();
    EXPECT_EQ(Items(editor->GetConvertMenu()), (std::vector<wxString>{"Point", "Spot", "Projector"}));
    editor->SetLight(nullptr, &context);
    editor->GetConvertMenu()->Click();
    EXPECT_FALSE(pane->IsThisEnabled());
    editor->GetConvertMenu()->GetDropDown()->Hide();
    Clear();
    // The item of the disabled pane is clicked while the drop-down is hidden; the click must write
    // nothing.
    Item(editor->GetConvertMenu(), "Spot")->Click();
    EXPECT_TRUE(context.log.empty()) << "nothing to convert";

    reference_pointer<FakeLight> point(new FakeLight(context.log, FakeLight::kPoint, L"Lamp"));
    editor->SetLight(point.get(), &context);
    editor->GetConvertMenu()->Click();
    EXPECT_TRUE(pane->IsThisEnabled());
    Clear();
    // A conversion logs, in order: the step's start, convert on the held light, then select of the
    // new light in the model.
    Item(editor->GetConvertMenu(), "Spot")->Click();
    ASSERT_GE(context.log.size(), 3u);
    EXPECT_EQ(context.log[0], "start (ov) Convert Light to Spot");
    // The kind enum streams as its integer, so this entry reads "convert Lamp 1".
    EXPECT_EQ(context.log[1], Entry("convert", "Lamp", FakeLight::kSpot));
    EXPECT_EQ(context.log[2], "select Lamp");
    EXPECT_NE(editor->GetLight(), point.get());
    ASSERT_NE(editor->GetLight(), nullptr);
    EXPECT_NE(editor->GetLight()->GetSpotLight(), nullptr);
    // A count of 1 means the editor released the old light when it took the converted one.
    EXPECT_EQ(point->ReferenceCount(), 1) << "the old light was let go";
    EXPECT_EQ(NameLabel(), "Spotlight Name:");
    EXPECT_EQ(editor->GetNotebook()->GetSelection(), LightBase::kStandardPage);
    EXPECT_TRUE(PageEnabled(LightBase::kSpotPage));
    EXPECT_TRUE(PageEnabled(LightBase::kIESPage));
    EXPECT_FALSE(PageEnabled(LightBase::kProjectorPage));

    // Point appears twice, so the second pass converts a point light to its own kind; convert is
    // still called. Point conversions use the "Omni" undo label.
    const struct {
        const char* item;
        const char* label;
        FakeLight::Kind kind;
    } others[] = {{"Projector", "(ov) Convert Light to Projector", FakeLight::kProjector},
                  {"Point", "(ov) Convert Light to Omni", FakeLight::kPoint},
                  {"Point", "(ov) Convert Light to Omni", FakeLight::kPoint}};
    for (const auto& other : others) {
        Clear();
        Item(editor->GetConvertMenu(), other.item)->Click();
        EXPECT_EQ(context.log.front(), std::string("start ") + other.label);
        EXPECT_EQ(context.log[1], Entry("convert", "Lamp", other.kind)) << "also to its own kind";
        EXPECT_EQ(PageEnabled(LightBase::kProjectorPage), other.kind == FakeLight::kProjector);
    }
}

TEST_F(LightEditorTest, AllLightsOnAndOffSwitchEveryListedLightInOneStep) {
    editor->SetLight(nullptr, &context);
    OpenLightsMenu();
    Clear();
    Item(editor->GetLightsMenu(), "All Off")->Click();
    // With no lights, the command still opens and commits an empty step.
    EXPECT_EQ(context.log, (Log{"start (ov) All Lights Off", "commit"})) << "an empty step without lights";

    FakeLight* lamp = model.AddLight(L"Lamp", 1);
    model.AddLight(L"Cone", 1, FakeLight::kSpot);
    editor->SetLight(lamp, &context);
    OpenLightsMenu();
    Clear();
    Item(editor->GetLightsMenu(), "All Off")->Click();
    ASSERT_GE(context.log.size(), 4u);
    EXPECT_EQ(context.log[0], "start (ov) All Lights Off");
    // Lights are switched in the order of the scene's definitions, Lamp before Cone, inside the
    // one step.
    EXPECT_EQ(context.log[1], "SetEnabled Lamp 0");
    EXPECT_EQ(context.log[2], "SetEnabled Cone 0");
    EXPECT_EQ(context.log.back(), "commit");
    EXPECT_FALSE(editor->GetStandardPage()->GetEnabledBox()->GetValue()) << "the page shows the new state";
    // "All On" is clicked without reopening the menu; the buttons from the last open are still
    // there.
    Item(editor->GetLightsMenu(), "All On")->Click();
    EXPECT_TRUE(lamp->enabled);
    EXPECT_TRUE(editor->GetStandardPage()->GetEnabledBox()->GetValue());
}

TEST_F(LightEditorTest, TheTitleBarButtonStartsTheLightPickingToolOfTheContext) {
    EXPECT_EQ(editor->GetTitleBar()->GetTitle(), "Light Editor");
    EXPECT_EQ(editor->GetLightToolButton()->GetHelpText(), "Launch light selection tool.");
    EXPECT_TRUE(editor->GetLightToolButton()->GetBitmap().IsOk());
    editor->GetLightToolButton()->Click();
    // Without a context, the click logs nothing.
    EXPECT_TRUE(context.log.empty()) << "no context";
    editor->SetLight(nullptr, &context);
    Clear();
    editor->GetLightToolButton()->Click();
    // With the model's context, whose selectsTools flag LightModel sets, one click logs one "light
    // tool" entry.
    EXPECT_EQ(context.log, (Log{"light tool"}));
}

// Every field is filled so each page shows real values. With an IES path, stale true and no
// profile, the IES page shows its "could not be located" notice.
TEST_F(LightEditorTest, EachPage_picture) {
    struct Case {
        int page;
        FakeLight::Kind kind;
        const char* picture;
    } cases[] = {
        {LightBase::kStandardPage, FakeLight::kPoint, "light_editor_standard"},
        {LightBase::kSpotPage, FakeLight::kSpot, "light_editor_spot"},
        {LightBase::kIESPage, FakeLight::kSpot, "light_editor_ies"},
        {LightBase::kProjectorPage, FakeLight::kProjector, "light_editor_projector"},
        {LightBase::kSkyPage, FakeLight::kPoint, "light_editor_sky"},
    };
    for (const Case& c : cases) {
        reference_pointer<FakeLight> light(new FakeLight(context.log, c.kind, L"Desk Lamp"));
        light->red = 1.0f;
        light->green = 0.8f;
        light->blue = 0.5f;
        light->ies = L"/lights/desk.ies";
        light->stale = true;
        light->texture = L"/pictures/window.png";
        editor->SetLight(light.get(), &context);
        editor->GetNotebook()->SetSelection(c.page);
        SaveScreen(editor, c.picture);
    }
}

// At the size the editor first opens at, every row of the Sun/Sky page is in sight or its scroll bar reaches it,
// and that bar is in sight at rest, so a row cut at the page's foot does not pass for its end. It is made and given
// its context before it is shown, as the controller does.
TEST_F(LightEditorTest, AtItsFirstSizeEveryRowOfTheSunSkyPageCanBeReached) {
    // The fixture's editor is replaced by one given its context before Show. TearDown then
    // destroys this new editor.
    editor->Destroy();
    editor = new LightOnyx(nullptr, wxPoint(150, 150), LightBase::GetDefaultSize());
    editor->SetLight(nullptr, &context);
    editor->Show();
    ASSERT_EQ(editor->GetNotebook()->GetSelection(), LightBase::kSkyPage);
    SaveScreen(editor, "light_editor_sky_first_size"); // shown and laid out
    auto* page = static_cast<ovBackground*>(editor->GetNotebook()->GetPage(LightBase::kSkyPage));
    // FindCutOff returns one description per cut-off control, and each becomes its own failure.
    for (const wxString& found : FindCutOff(page)) ADD_FAILURE() << found;
    const wxString hidden = HiddenVerticalScrollBar(page);
    EXPECT_TRUE(hidden.empty()) << hidden;
    // Scrolled to its foot, the page shows its last row, the sky's rotation, whole.
    page->Scroll(0, page->GetVirtualSize().y);
    SaveScreen(editor, "light_editor_sky_first_size_end");
    // The slider's rectangle is in the page's client coordinates, so a top of 0 or more and a
    // bottom within the client height mean the row is wholly in view.
    const wxRect rotation = page->GetRotationSlider()->GetRect();
    EXPECT_GE(rotation.GetTop(), 0);
    EXPECT_LE(rotation.GetBottom(), page->GetClientSize().y)
        << "the rotation row lies past the reach of the scroll bar";
}

TEST_F(LightEditorTest, TheControllerOpensOneEditorAndClosingDestroysIt) {
    auto* controller = new ovController(nullptr);
    reference_pointer<FakeLight> light(new FakeLight(context.log, FakeLight::kPoint, L"Lamp"));
    // Scans the top-level windows for an editor parented to the controller and not already pending
    // deletion. A closed editor can stay listed until its deferred deletion runs, which is why
    // that check is needed.
    const auto find = [controller] {
        LightOnyx* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* made = dynamic_cast<LightOnyx*>(window);
                made && made->GetParent() == controller && !made->IsBeingDeleted())
                found = made;
        return found;
    };
    controller->SendOpenLightDialog(light.get(), &context);
    LightOnyx* opened = find();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsShown());
    // The controller opens the editor at the same position and size as the fixture does.
    EXPECT_EQ(opened->GetPosition(), wxPoint(150, 150));
    EXPECT_EQ(opened->GetSize(), LightBase::GetDefaultSize());
    EXPECT_EQ(opened->GetLight(), light.get());
    EXPECT_EQ(opened->GetTitle(), "Light Editor");
    // Asking again with no light reuses the open editor and clears its light.
    controller->SendOpenLightDialog(nullptr, &context);
    EXPECT_EQ(find(), opened) << "asked again, the same editor";
    EXPECT_EQ(opened->GetLight(), nullptr);
    controller->SendOpenLightDialog(light.get(), &context);
    // More than 1 means the editor holds a reference beside the test's.
    EXPECT_GT(light->ReferenceCount(), 1) << "held by the editor";
    opened->Close();
    PumpEvents();
    EXPECT_EQ(find(), nullptr);
    EXPECT_EQ(light->ReferenceCount(), 1) << "closing let the light go";
    // The controller is destroyed and events are pumped, so it is gone before the next test.
    controller->Destroy();
    PumpEvents();
}
