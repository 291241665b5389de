// The scene iterator a model context hands the GUI: its lists answer from the live
// host model, its actions land on it, and a closed model or a bad index answers empty.
#include "EmbeddedRuby.h"

#include "Context.h"
#include "ExtensionTexts.h"
#include "GuiInterop.h"
#include "ILight.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "RenderNumbers.h"
#include "OrvelleApp.h"
#include "AppObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using orvelle::iface::ISceneIterator;
using orvelle::testkit::Eval;

namespace {

// RecordMaterial counts the calls and SetUp resets the count to zero, so each test sees how often
// the editor was requested.
int editorOpened = 0;
orvelle::iface::ITemplateMaterial* editorMaterial = nullptr;

// Installed as the OpenMaterialDialog hook. It keeps the last material and counts calls instead of
// opening a dialog, and ignores the context.
void RecordMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext*) {
    editorMaterial = material;
    ++editorOpened;
}

// The GUI's wording of a text of the list, standing in: its id's name in angle brackets.
void WordByName(const orvelle::iface::ExtensionText* text, wchar_t* buffer, int length) {
    // An id not found in kNames leaves name empty, so the buffer receives only a terminator.
    std::wstring name;
    for (const auto& entry : orvelle::iface::extension_text::kNames)
        if (entry.id == text->id) name = L"<" + std::wstring(entry.name, entry.name + std::strlen(entry.name)) + L">";
    // Leaves room for the terminator: with length 6, "<CurrentView>" is cut to "<Curr".
    const std::size_t kept = std::min(name.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(name.begin(), kept, buffer);
    buffer[kept] = L'\0';
}

// What a buffer holds when no getter wrote to it.
const std::wstring kUntouched(1024, L'#');

// The buffer up to its terminator, or all of it when none was written.
template <class Getter>
std::wstring Text(Getter getter, int capacity = 1024) {
    // Filled with '#' so a getter that never writes leaves the whole buffer; at capacity 1024 that
    // equals kUntouched.
    std::wstring buffer(static_cast<std::size_t>(capacity), L'#');
    getter(buffer.data(), capacity);
    // With no terminator, find answers npos and substr keeps the whole buffer.
    return buffer.substr(0, buffer.find(L'\0'));
}

class SceneIteratorTest : public testing::Test {
protected:
    void SetUp() override {
        // The Ruby global makes later tests reuse the first test's OrvelleLib.
        app_ = orvelle::ruby::AppOfValue(Eval("$iterator_owner ||= OrvelleLib.new"));
        ASSERT_NE(app_, nullptr);
        // The GUI hooks are replaced by the recorders above; TearDown sets them back to null so
        // they do not outlive the test.
        app_->GetGuiInterop()->OpenMaterialDialog = &RecordMaterial;
        app_->GetGuiInterop()->WordText = &WordByName;
        // Each test gets a new host model, and $model lets the Ruby snippets reach it.
        Eval("Sketchup.file_new; $model = Sketchup.active_model");
        context_ = new orvelle::Context(app_, Eval("$model"), 7, app_);
        // The tests drive the scene iterator taken from the context that context_ holds.
        iterator_ = context_->GetSceneIterator();
        ASSERT_NE(iterator_, nullptr);
        editorOpened = 0;
    }
    void TearDown() override {
        app_->GetGuiInterop()->OpenMaterialDialog = nullptr;
        app_->GetGuiInterop()->WordText = nullptr;
    }

    std::wstring PageName(int index, int capacity = 1024) {
        return Text([&](wchar_t* b, int n) { iterator_->GetPageName(index, b, n); }, capacity);
    }
    std::wstring MaterialName(int index) {
        return Text([&](wchar_t* b, int n) { iterator_->GetMaterialName(index, b, n); });
    }
    std::wstring LayerName(int index) {
        return Text([&](wchar_t* b, int n) { iterator_->GetLayerName(index, b, n); });
    }
    // A light component of `kind` with `instances` copies.
    static void AddLight(const std::string& name, int kind, int instances) {
        // Tags the definition's Light_GUID with kind and places the copies 10 units apart along x.
        // With instances 0 the definition has no instances at all.
        Eval("d = $model.definitions.add('" + name + "'); d.set_attribute('Kerkythea', 'Light_GUID', " +
             std::to_string(kind) + "); " + std::to_string(instances) +
             ".times { |i| $model.entities.add_instance(d, Geom::Transformation.translation([i * 10, 0, 0])) }");
    }

    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<orvelle::Context> context_;
    ISceneIterator* iterator_ = nullptr;
};

TEST_F(SceneIteratorTest, PagesFollowTheCurrentViewEntry) {
    EXPECT_EQ(iterator_->GetPageCount(), 1);
    EXPECT_EQ(PageName(0), L"<CurrentView>") << "the GUI words the current view";

    Eval("$model.pages.add('Front <a> & \"b\"'); $model.pages.add('Top')");
    EXPECT_EQ(iterator_->GetPageCount(), 3);
    // The characters <, >, & and the quote each come back as an underscore.
    EXPECT_EQ(PageName(1), L"Front _a_ _ _b_");
    EXPECT_EQ(PageName(2), L"Top");
    // An index past the end still writes an empty string, while a negative index writes nothing.
    EXPECT_EQ(PageName(3), L"") << "past the last page";
    EXPECT_EQ(PageName(-1), kUntouched) << "a negative index leaves the buffer alone";
    // Capacity 6 keeps five characters plus the terminator.
    EXPECT_EQ(PageName(1, 6), L"Front") << "cut to the buffer, terminator included";
}

TEST_F(SceneIteratorTest, LayerRenderFlagsAreRubyBooleansAndCountAsSetWhenAbsent) {
    Eval("$model.layers.add('Trees'); $model.layers.add('Cars'); $model.layers.add('Walls')");
    // The new model may already hold layers, so the count comes from the model; only at least
    // three is assumed.
    const int layers = NUM2INT(Eval("$model.layers.length"));
    ASSERT_GE(layers, 3);
    EXPECT_EQ(iterator_->GetLayerCount(), layers);
    const int trees = static_cast<int>(NUM2INT(Eval("$model.layers.to_a.index($model.layers['Trees'])")));
    // Cars and Walls sit right after Trees because they were added straight after it.
    const int cars = trees + 1, walls = trees + 2;
    EXPECT_EQ(LayerName(trees), L"Trees");
    EXPECT_EQ(LayerName(walls), L"Walls");

    // Storing the integer 1 shows that only Ruby true reads as not rendered... rather, any stored
    // value other than true reads as not rendered.
    Eval("$model.layers['Cars'].set_attribute('Kerkythea', 'rendered', 1)");
    EXPECT_TRUE(iterator_->GetLayerRendered(trees)) << "absent counts as rendered";
    EXPECT_FALSE(iterator_->GetLayerRendered(cars)) << "an integer is not the value true";

    iterator_->SetLayerRendered(trees, false);
    EXPECT_FALSE(iterator_->GetLayerRendered(trees));
    EXPECT_EQ(Eval("$model.layers['Trees'].get_attribute('Kerkythea', 'rendered')"), Qfalse);
    iterator_->SetLayerRendered(cars, true);
    EXPECT_EQ(Eval("$model.layers['Cars'].get_attribute('Kerkythea', 'rendered')"), Qtrue);
    EXPECT_TRUE(iterator_->GetLayerRendered(cars));

    // An index equal to the count answers false, a negative index is ignored by the setter, and
    // LayerName at the count leaves the buffer untouched, unlike PageName.
    EXPECT_FALSE(iterator_->GetLayerRendered(layers));
    iterator_->SetLayerRendered(-1, false);
    EXPECT_EQ(LayerName(layers), kUntouched);
}

TEST_F(SceneIteratorTest, OneEntryPerLightComponentWithItsInstanceCount) {
    // In these cases kinds 6, 7 and 8 are listed as point, spot and projector lights. A component
    // with no instances, kind 5 or kind 9 is left out, and Chair carries no light tag.
    struct Case {
        const char* name;
        int kind;
        int instances;
        bool listed;
    } cases[] = {
        {"Bulb", 6, 2, true},    {"Spot", 7, 1, true},     {"Beamer", 8, 3, true},
        {"Unused", 6, 0, false}, {"Unknown", 5, 1, false}, {"Sun", 9, 1, false},
    };
    Eval("$model.definitions.add('Chair')");
    for (const Case& c : cases) AddLight(c.name, c.kind, c.instances);

    // CollectLights builds the list that the count and index getters answer from. Entries follow
    // the order in which the definitions were added.
    ASSERT_TRUE(iterator_->CollectLights());
    int entry = 0;
    for (const Case& c : cases) {
        if (!c.listed) continue;
        SCOPED_TRACE(c.name);
        ASSERT_LT(entry, iterator_->GetLightCount());
        EXPECT_EQ(iterator_->GetLightInstanceCount(entry), c.instances);
        ASSERT_NE(iterator_->GetLight(entry), nullptr);
        ++entry;
    }
    EXPECT_EQ(iterator_->GetLightCount(), entry);
    EXPECT_EQ(iterator_->GetLight(0)->GetSpotLight(), nullptr) << "the point light";
    EXPECT_NE(iterator_->GetLight(1)->GetSpotLight(), nullptr) << "the spot light";
    EXPECT_NE(iterator_->GetLight(2)->GetProjectorLight(), nullptr) << "the projector";
    EXPECT_EQ(iterator_->GetLight(entry), nullptr);
    EXPECT_EQ(iterator_->GetLightInstanceCount(-1), 0);

    // A rename made through the light object shows up in GetLightName for the same entry.
    iterator_->GetLight(0)->SetName(L"Desk lamp");
    EXPECT_EQ(Text([&](wchar_t* b, int n) { iterator_->GetLightName(0, b, n); }), L"Desk lamp");
}

TEST_F(SceneIteratorTest, SelectingALightSelectsEveryInstanceOfIt) {
    AddLight("Bulb", 6, 2);
    // $other is selected beforehand, so the check shows that SelectLight replaces the selection
    // instead of adding to it.
    Eval("$other = $model.entities.add_group; $model.selection.add($other)");
    ASSERT_TRUE(iterator_->CollectLights());
    ASSERT_EQ(iterator_->GetLightCount(), 1);

    EXPECT_TRUE(iterator_->SelectLight(iterator_->GetLight(0)));
    EXPECT_EQ(Eval("$model.selection.to_a == $model.definitions['Bulb'].instances"), Qtrue);
    // A null light selects nothing and answers false.
    EXPECT_FALSE(iterator_->SelectLight(nullptr));
}

TEST_F(SceneIteratorTest, MaterialsAreListedNamedAndFound) {
    Eval(
        "$brick = $model.materials.add('Brick'); $glass = $model.materials.add(\"Glas\\u00e9\"); "
        "$glass.set_attribute('KT_mat', 'type', 2); "
        "$unnamed = $model.materials.add('Nameless'); $unnamed.define_singleton_method(:name) { nil }");
    ASSERT_EQ(iterator_->GetMaterialCount(), 3);
    EXPECT_EQ(MaterialName(0), L"Brick");
    EXPECT_EQ(MaterialName(1), L"Glas\u00e9");
    EXPECT_EQ(MaterialName(2), L"Default") << "a material without a name";
    EXPECT_EQ(MaterialName(3), kUntouched);
    EXPECT_FALSE(iterator_->IsMaterialConfigured(0));
    EXPECT_TRUE(iterator_->IsMaterialConfigured(1));

    // FindMaterial matches the full wide name; an unknown name or null answers null.
    reference_pointer<orvelle::iface::ITemplateMaterial> found(iterator_->FindMaterial(L"Glas\u00e9"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ReferenceCount(), 1) << "made with count 0, the caller's is the only one";
    EXPECT_EQ(found->GetType(), 2);
    EXPECT_EQ(iterator_->FindMaterial(L"Marble"), nullptr);
    EXPECT_EQ(iterator_->FindMaterial(nullptr), nullptr);

    reference_pointer<orvelle::iface::ITemplateMaterial> first(iterator_->GetMaterial(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(iterator_->GetMaterial(3), nullptr);
    EXPECT_EQ(iterator_->GetMaterial(-1), nullptr);

    // EditMaterial hands the very same object to the OpenMaterialDialog hook.
    EXPECT_TRUE(iterator_->EditMaterial(first.get()));
    EXPECT_EQ(editorOpened, 1);
    EXPECT_EQ(editorMaterial, first.get());
}

TEST_F(SceneIteratorTest, ModelWideActionsReachEveryMaterial) {
    // Each material gets a KT_mat type first; the wireframe flag is then stored as 1 or 0 on every
    // one of them.
    Eval("%w[A B C].each { |n| $model.materials.add(n).set_attribute('KT_mat', 'type', 1) }");
    iterator_->SetAllUseWireframe(true);
    EXPECT_EQ(Eval("$model.materials.map { |m| m.get_attribute('KT_mat', 'use_wireframe') } == [1, 1, 1]"), Qtrue);
    iterator_->SetAllUseWireframe(false);
    EXPECT_EQ(Eval("$model.materials.map { |m| m.get_attribute('KT_mat', 'use_wireframe') } == [0, 0, 0]"), Qtrue);

    // After the reset none counts as configured, including materials that had a type stored.
    iterator_->ResetAllMaterials();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(iterator_->IsMaterialConfigured(i)) << i;
}

TEST_F(SceneIteratorTest, AClosedModelListsNothing) {
    AddLight("Bulb", 6, 1);
    Eval("$model.pages.add('Front'); $model.materials.add('Brick'); $model.layers.add('Trees')");
    ASSERT_TRUE(iterator_->CollectLights());
    ASSERT_EQ(iterator_->GetLightCount(), 1);
    // After $model._close every query below is expected to give its empty answer.
    Eval("$model._close");

    EXPECT_FALSE(iterator_->CollectLights());
    EXPECT_EQ(iterator_->GetLightCount(), 0) << "the list is emptied";
    // The current view entry remains, so the page count stays one while index 1 reads as empty.
    EXPECT_EQ(iterator_->GetPageCount(), 1);
    EXPECT_EQ(PageName(1), L"");
    EXPECT_EQ(iterator_->GetMaterialCount(), 0);
    EXPECT_EQ(iterator_->GetMaterial(0), nullptr);
    EXPECT_EQ(iterator_->FindMaterial(L"Brick"), nullptr);
    EXPECT_FALSE(iterator_->IsMaterialConfigured(0));
    EXPECT_EQ(MaterialName(0), kUntouched);
    EXPECT_EQ(iterator_->GetLayerCount(), 0);
    EXPECT_FALSE(iterator_->GetLayerRendered(0));
    EXPECT_FALSE(iterator_->EditMaterial(nullptr));
    EXPECT_EQ(editorOpened, 0);
}

} // namespace
