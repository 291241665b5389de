// The model context opening the material and light editors: the GUI's export receives
// a live adapter over the host's material or selected light.
#include "EmbeddedRuby.h"

#include "Context.h"
#include "GuiInterop.h"
#include "ILight.h"
#include "ITemplateMaterial.h"
#include "RenderNumbers.h"
#include "OrvelleApp.h"
#include "AppObject.h"

#include <gtest/gtest.h>

#include <string>

using orvelle::testkit::Eval;

namespace {

// What the GUI's open exports were handed; each keeps its own reference, as the GUI does.
reference_pointer<orvelle::iface::ITemplateMaterial> openedMaterial;
// These globals take their own reference through reference_pointer, so each adapter outlives the
// open call and can be inspected after it; TearDown releases them.
reference_pointer<orvelle::iface::ILight> openedLight;
// Counts every call to either export, including those that receive null.
int opened = 0;

// Assigning into the reference_pointer adds the test's reference on top of whatever the caller
// holds.
void RecordMaterial(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext*) {
    openedMaterial = material;
    ++opened;
}

void RecordLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext*) {
    openedLight = light;
    ++opened;
}

std::wstring Name(orvelle::iface::ITemplateMaterial& material) {
    // The zeroed buffer keeps the result terminated even if GetName writes nothing.
    wchar_t buffer[64] = {};
    material.GetName(buffer, 64);
    return buffer;
}

class ContextEditorsTest : public testing::Test {
protected:
    void SetUp() override {
        // `||=` makes every test in the suite reuse one library object, and the global keeps it
        // reachable from Ruby.
        app_ = orvelle::ruby::AppOfValue(Eval("$editors_owner ||= OrvelleLib.new"));
        ASSERT_NE(app_, nullptr);
        // The GUI's open exports are pointed at the recorders. TearDown clears them so no later
        // code records into these globals.
        app_->GetGuiInterop()->OpenMaterialDialog = &RecordMaterial;
        app_->GetGuiInterop()->OpenLightDialog = &RecordLight;
        // Each test gets a fresh model with a material "Brick", a definition "Light" and one
        // instance of it in the model.
        Eval(
            "Sketchup.file_new; $m = Sketchup.active_model.materials.add('Brick'); "
            "$light_def = Sketchup.active_model.definitions.add('Light'); "
            "$light = Sketchup.active_model.entities.add_instance($light_def, Geom::Transformation.new)");
        context_ = new orvelle::Context(app_, Eval("Sketchup.active_model"), 42, app_);
        // Reset after setup, so only the test's own opens are counted.
        opened = 0;
    }
    void TearDown() override {
        // The references are released before the exports are unhooked, so no adapter stays alive
        // past the test.
        openedMaterial.Release();
        openedLight.Release();
        app_->GetGuiInterop()->OpenMaterialDialog = nullptr;
        app_->GetGuiInterop()->OpenLightDialog = nullptr;
    }

    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<orvelle::Context> context_;
};

TEST_F(ContextEditorsTest, TheMaterialEditorGetsTheHostMaterialsAdapter) {
    context_->OpenMaterialEditor(Eval("$m"));
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(openedMaterial);
    EXPECT_EQ(Name(*openedMaterial), L"Brick");
    EXPECT_FALSE(openedMaterial->IsDefault());
    // A count of 1 shows the context kept no reference of its own after handing the adapter over.
    EXPECT_EQ(openedMaterial->ReferenceCount(), 1) << "the editor's reference is the only one";

    // Live: an edit through it lands on the host material.
    openedMaterial->SetFloatParameter(orvelle::iface::ParamShine, 0.5f);
    // The shine edit is stored under the material's 'KT_mat' attribute.
    EXPECT_EQ(Eval("$m.get_attribute('KT_mat', 'shine')"), Eval("0.5"));

    // With nil the export is still called, but with null, which clears openedMaterial.
    context_->OpenMaterialEditor(Qnil);
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(openedMaterial) << "no material: the editor opens empty";
}

TEST_F(ContextEditorsTest, TheLightEditorGetsTheSelectedLightOfItsKind) {
    struct Case {
        const char* name;
        const char* kind; // "Light_GUID" of the definition, Ruby text
        bool select;
        // Per the table, only kinds 6, 7 and 8 with the instance selected yield a light. Only 7
        // yields a spot and only 8 a projector. The text '6', nil, 5 and an empty selection all
        // give null.
        bool light, spot, projector;
    } cases[] = {
        {"point", "6", true, true, false, false},
        {"spot", "7", true, true, true, false},
        {"projector", "8", true, true, false, true},
        {"kind of no light", "5", true, false, false, false},
        {"not a light", "nil", true, false, false, false},
        {"nothing selected", "7", false, false, false, false},
        {"kind that is no number", "'6'", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the one instance, rewriting its definition's kind and resetting the
        // selection first.
        Eval(std::string("$light_def.set_attribute('Kerkythea', 'Light_GUID', ") + c.kind + "); " +
             "Sketchup.active_model.selection.clear; " +
             (c.select ? "Sketchup.active_model.selection.add($light)" : ""));
        opened = 0;
        // OpenLightEditor answers true even when nothing qualifies; the editor then opens with
        // null.
        EXPECT_TRUE(context_->OpenLightEditor(Qnil));
        ASSERT_EQ(opened, 1);
        ASSERT_EQ(static_cast<bool>(openedLight), c.light);
        if (!c.light) continue;
        EXPECT_EQ(openedLight->ReferenceCount(), 1);
        EXPECT_EQ(openedLight->GetSpotLight() != nullptr, c.spot);
        EXPECT_EQ(openedLight->GetProjectorLight() != nullptr, c.projector);
        openedLight->SetMultiplier(3.f);
        // The multiplier lands on the definition under 'KT_Light', not on the instance.
        EXPECT_EQ(Eval("$light_def.get_attribute('KT_Light', 'multiplier')"), Eval("3.0"))
            << "the adapter stands for the selected light";
        // Released each round, so the next case's count of 1 reflects only that case's adapter.
        openedLight.Release();
    }
}

} // namespace
