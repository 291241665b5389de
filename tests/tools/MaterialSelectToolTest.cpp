// The material pick tool driven with the host's mouse: tooltips, the editor opened on
// the picked material, and a material copied onto another face.
#include "GuiInterop.h"
#include "ITemplateMaterial.h"
#include "ToolFixture.h"
#include "rubyMaterialSelectTool.h"

#include <vector>

using orvelle::testkit::Eval;

namespace {

// The names the material editor was opened with; "" for no material.
std::vector<std::wstring> opened;

// Installed as the app's open-material hook. It records the material's name, or an empty string
// when none is given, in a buffer of 64 wide characters.
void RecordMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext*) {
    wchar_t name[64] = {};
    if (material) material->GetName(name, 64);
    opened.push_back(name);
}

const char* const kStatusText =
    "Hover over face to display tip with its material. Select to edit. Shift to drag and copy. ";

// Seen from above (800 x 600 view): A painted "Brick" at (200, 200), D unpainted at
// (200, 400), B painted "Stone" at (600, 300), and in the middle (400, 300) an
// unpainted face of a group painted "Glass".
class MaterialSelectToolTest : public ToolFixture {
protected:
    // The hook goes in before the tool is chosen so the open call at activation is recorded.
    // opened is file-level, so it is cleared per test.
    void SetUp() override {
        ToolFixture::SetUp();
        app->GetGuiInterop()->OpenMaterialDialog = &RecordMaterial;
        opened.clear();
        Eval(
            "ents = $m.entities; mats = $m.materials; "
            "$brick = mats.add('Brick'); $stone = mats.add('Stone'); $glass = mats.add('Glass'); "
            "$a = ents.add_face([-500, 0, 0], [-100, 0, 0], [-100, 250, 0], [-500, 250, 0]); $a.material = $brick; "
            "$d = ents.add_face([-500, -250, 0], [-100, -250, 0], [-100, -1, 0], [-500, -1, 0]); "
            "$b = ents.add_face([100, -250, 0], [500, -250, 0], [500, 250, 0], [100, 250, 0]); $b.material = $stone; "
            "$c = ents.add_face([-90, -250, 0], [90, -250, 0], [90, 250, 0], [-90, 250, 0]); "
            "$g = ents.add_group($c); $g.material = $glass; "
            "Host.view.camera.set([0, 0, 1000], [0, 0, 0], [0, 1, 0])");
        tool = Choose<ui::rubyMaterialSelectTool>("OrvelleMaterialSelectTool");
        ASSERT_NE(tool, nullptr);
    }
    // Removing the hook before the base teardown means nothing records into opened after this
    // test.
    void TearDown() override {
        app->GetGuiInterop()->OpenMaterialDialog = nullptr;
        ToolFixture::TearDown();
    }
    static std::string Tooltip() { return Text(Eval("Host.view.tooltip")); }
    ui::rubyMaterialSelectTool* tool = nullptr;
};

TEST_F(MaterialSelectToolTest, ActivationOpensTheEditorWithNoMaterial) {
    EXPECT_EQ(Status(), kStatusText);
    EXPECT_EQ(opened, std::vector<std::wstring>{L""});
}

TEST_F(MaterialSelectToolTest, HoverNamesTheVisibleMaterial) {
    struct Case {
        int x, y, flags;
        const char* tooltip;
    } cases[] = {
        {200, 200, 0, "Edit: Brick"},
        {600, 300, 0, "Edit: Stone"},
        {200, 400, 0, "<Default> Apply material before editing!"},
        {400, 300, 0, "Edit: (group/component) Glass"},
        {400, 300, 1 | 4, "Edit: (group/component) Glass"}, // Shift held but no source yet
        {400, 15, 0, "Edit: (group/component) Glass"},      // off every face: the tooltip stays
    };
    // Each move must answer true, and the tooltip must match the case after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        EXPECT_EQ(Eval("Host.mouse_move(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                       std::to_string(c.flags) + ")"),
                  Qtrue);
        EXPECT_EQ(Tooltip(), c.tooltip);
    }
    // A Shift press on Brick takes a source, so hovering the group with the button and Shift down
    // now offers a paste.
    Eval("Host.mouse_down(200, 200, flags: MK_SHIFT)");
    Eval("Host.mouse_move(400, 300, MK_LBUTTON | MK_SHIFT)");
    EXPECT_EQ(Tooltip(), "Paste onto: (group/component) Glass");
}

TEST_F(MaterialSelectToolTest, ClickOpensTheClickedMaterial) {
    // Activation already recorded the first empty entry. The clicks on Brick and on the group add
    // their names.
    EXPECT_EQ(Eval("Host.click(200, 200)"), Qtrue);
    EXPECT_EQ(Eval("Host.click(400, 300)"), Qtrue);
    EXPECT_EQ(Eval("Host.click(200, 400)"), Qtrue); // no material anywhere: nothing opens
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"", L"Brick", L"Glass"}));
    // A right click answers false and opens nothing.
    EXPECT_EQ(Eval("Host.click(200, 200, button: :right)"), Qfalse);
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(MaterialSelectToolTest, ShiftClickTakesASourceThatAPlainReleasePaints) {
    // A Shift press takes the face's material as the source.
    Eval("Host.mouse_down(200, 200, flags: MK_SHIFT)");
    EXPECT_EQ(tool->Source(), Eval("$brick"));
    EXPECT_EQ(Eval("Host.mouse_up(200, 200, flags: MK_SHIFT)"), Qtrue);
    EXPECT_EQ(tool->Source(), Eval("$brick")) << "released with Shift still held: the copy waits";
    // A plain press on Stone opens its editor. The plain release then paints Brick onto that face,
    // reopens the editor on Brick and drops the source.
    Eval("Host.mouse_down(600, 300)");
    EXPECT_EQ(opened.back(), L"Stone");
    Eval("Host.mouse_up(600, 300)");
    EXPECT_EQ(Eval("$b.material"), Eval("$brick"));
    EXPECT_EQ(opened.back(), L"Brick");
    EXPECT_TRUE(NIL_P(tool->Source()));
    // The source face keeps its own material.
    EXPECT_EQ(Eval("$a.material"), Eval("$brick"));
}

TEST_F(MaterialSelectToolTest, PaintingTheUnpaintedBackInsideAGroupPaintsTheGroup) {
    // Stone is taken from above, then the camera flips below, so the release at the centre meets
    // the back of the group's face.
    Eval("Host.mouse_down(600, 300, flags: MK_SHIFT); Host.view.camera.set([0, 0, -1000], [0, 0, 0], [0, 1, 0])");
    Eval("Host.mouse_up(400, 300)");
    // The paint goes to the group, and the face's front and back stay unpainted.
    EXPECT_EQ(Eval("$g.material"), Eval("$stone"));
    EXPECT_TRUE(NIL_P(Eval("$c.back_material")));
    EXPECT_TRUE(NIL_P(Eval("$c.material")));
}

TEST_F(MaterialSelectToolTest, FromBelowTheBackMaterialIsTheVisibleOne) {
    // Face A gets Stone on its back, and from below that back is what shows.
    Eval("$a.back_material = $stone; Host.view.camera.set([0, 0, -1000], [0, 0, 0], [0, 1, 0])");
    // From below, +x is on the left of the view.
    Eval("Host.mouse_move(600, 200)");
    EXPECT_EQ(Tooltip(), "Edit: Stone");
    // The back material becomes the source, and the release from above lands on the unpainted face
    // D.
    Eval("Host.mouse_down(600, 200, flags: MK_SHIFT); Host.view.camera.set([0, 0, 1000], [0, 0, 0], [0, 1, 0])");
    Eval("Host.mouse_up(200, 400)");
    EXPECT_EQ(Eval("$d.material"), Qnil) << "an unpainted face outside any group: nothing to paint";
    // The release drops the source even though nothing was painted.
    EXPECT_TRUE(NIL_P(tool->Source()));
}

TEST_F(MaterialSelectToolTest, AReleaseThatMissesTheModelKeepsTheSourceAndOneOffTheFacesClearsIt) {
    // The camera turns to look away from the model, so the release picks nothing.
    Eval("Host.mouse_down(200, 200, flags: MK_SHIFT); Host.view.camera.set([0, 0, 100], [0, 0, 500], [0, 1, 0])");
    EXPECT_EQ(Eval("Host.mouse_up(400, 300)"), Qtrue);
    EXPECT_EQ(tool->Source(), Eval("$brick"));
    // Back in the top view, a release off every face clears the source without painting, so only
    // face A holds Brick.
    Eval("Host.view.camera.set([0, 0, 1000], [0, 0, 0], [0, 1, 0]); Host.mouse_up(400, 15)");
    EXPECT_TRUE(NIL_P(tool->Source()));
    EXPECT_EQ(Eval("Host.model.entities.grep(Sketchup::Face).count { |f| f.material == $brick }"), INT2FIX(1));
}

TEST_F(MaterialSelectToolTest, DeactivationDropsTheSourceAndTheCursorIsMadeOnce) {
    Eval("Host.mouse_down(200, 200, flags: MK_SHIFT)");
    // Deactivation answers true and clears a source taken by a Shift press.
    EXPECT_EQ(Eval("$tool.deactivate(Host.view)"), Qtrue);
    EXPECT_TRUE(NIL_P(tool->Source()));
    Eval("$tool.onSetCursor; $tool.onSetCursor");
    // The paint cursor is loaded once with 0 and 16, and the current cursor is its id.
    EXPECT_EQ(Eval("UI._state.cursors.map { |c| c[1..] } == [[0, 16]] && UI._state.cursor == 633"), Qtrue);
}

} // namespace
