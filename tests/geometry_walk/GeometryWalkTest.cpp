// Small host models walked flat and instanced into the engine stand-in; what the
// engine's saved scene holds is compared with what the walk's rules put there.
#include "UploadTestSupport.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "OrvelleApp.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::SceneModel;
using orvelle::testkit::UploadTest;

namespace {

enum class Method { Flat, Instanced };

struct WalkCase {
    const char* title;
    Method method;
    // Ruby building the model into `e` (the model's entities); `box` adds a 10 x 10
    // inch square face at height z into entities.
    const char* model;
    // Engine models that hold triangles, by name, with their triangle counts, sorted.
    std::vector<std::pair<std::string, int>> meshes;
    int lights = 0;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.title;
}

class GeometryWalk : public UploadTest, public testing::WithParamInterface<WalkCase> {
protected:
    void Build(const char* model) {
        Eval(std::string("e = Sketchup.active_model.entities; "
                         "def sq(ents, z = 0, x = 0) = ents.add_face([x, 0, z], [x + 10, 0, z], [x + 10, 10, z], [x, "
                         "10, z]); ") +
             model);
    }
    bool Export(Method method) { return method == Method::Flat ? ExportFlat() : ExportInstanced(); }
    std::vector<std::pair<std::string, int>> Meshes() {
        std::vector<std::pair<std::string, int>> found;
        for (const SceneModel& m : SavedModels())
            if (!m.indices.empty()) found.emplace_back(m.name, static_cast<int>(m.indices.size() / 3));
        std::sort(found.begin(), found.end());
        return found;
    }
};

const WalkCase kCases[] = {
    {"a face", Method::Flat, "sq(e)", {{"Default", 2}}},
    {"only edges", Method::Flat, "e.add_line([0, 0, 0], [5, 0, 0])", {}},
    {"hidden face, face on a hidden layer, face on an unrendered layer",
     Method::Flat,
     "sq(e).visible = false; off = Sketchup.active_model.layers.add('Off'); off.visible = false; "
     "sq(e, 5).layer = off; norender = Sketchup.active_model.layers.add('NoRender'); "
     "norender.set_attribute('Kerkythea', 'rendered', false); sq(e, 9).layer = norender",
     {}},
    {"a hidden group hides its faces", Method::Flat, "g = e.add_group; sq(g.entities); g.visible = false", {}},
    {"unpainted face inside a red group takes red",
     Method::Flat,
     "g = e.add_group; g.material = Sketchup.active_model.materials.add('Red'); sq(g.entities)",
     {{"Red", 2}}},
    {"nested groups flattened",
     Method::Flat,
     "g = e.add_group; h = g.entities.add_group; sq(h.entities); sq(g.entities, 4)",
     {{"Default", 4}}},
    {"component placed twice, flat: two faces in one model",
     Method::Flat,
     "d = Sketchup.active_model.definitions.add('Box'); sq(d.entities); "
     "e.add_instance(d, Geom::Transformation.new([0, 0, 0])); e.add_instance(d, Geom::Transformation.new([50, 0, 0]))",
     {{"Default", 4}}},
    {"component placed twice, instanced: meshed once",
     Method::Instanced,
     "d = Sketchup.active_model.definitions.add('Box'); sq(d.entities); "
     "e.add_instance(d, Geom::Transformation.new([0, 0, 0])); e.add_instance(d, Geom::Transformation.new([50, 0, 0]))",
     {{"Default", 2}}},
    {"painted instance, instanced: its own container with the paint",
     Method::Instanced,
     "d = Sketchup.active_model.definitions.add('Box'); sq(d.entities); e.add_instance(d, Geom::Transformation.new); "
     "e.add_instance(d, Geom::Transformation.new([50, 0, 0])).material = Sketchup.active_model.materials.add('Red')",
     {{"Default", 2}, {"Red", 2}}},
    {"hidden instance, instanced: no definition model",
     Method::Instanced,
     "d = Sketchup.active_model.definitions.add('Box'); sq(d.entities); "
     "e.add_instance(d, Geom::Transformation.new).visible = false",
     {}},
    {"a point light placed flat: a light and no geometry",
     Method::Flat,
     "d = Sketchup.active_model.definitions.add('Lamp'); sq(d.entities); d.set_attribute('Kerkythea', 'Light_GUID', "
     "6); "
     "e.add_instance(d, Geom::Transformation.new([20, 0, 40]))",
     {},
     1},
    {"a point light inside a placed component, instanced",
     Method::Instanced,
     "d = Sketchup.active_model.definitions.add('Lamp'); sq(d.entities); d.set_attribute('Kerkythea', 'Light_GUID', "
     "6); "
     "r = Sketchup.active_model.definitions.add('Room'); r.entities.add_instance(d, Geom::Transformation.new([0, 0, "
     "40])); "
     "e.add_instance(r, Geom::Transformation.new); e.add_instance(r, Geom::Transformation.new([100, 0, 0]))",
     {},
     2},
    {"a light of an unknown kind adds nothing",
     Method::Flat,
     "d = Sketchup.active_model.definitions.add('Lamp'); sq(d.entities); d.set_attribute('Kerkythea', 'Light_GUID', "
     "3); "
     "e.add_instance(d, Geom::Transformation.new)",
     {},
     0},
};

TEST_P(GeometryWalk, PutsWhatTheRulesSay) {
    const WalkCase& c = GetParam();
    Build(c.model);
    EXPECT_TRUE(Export(c.method));
    EXPECT_EQ(Meshes(), c.meshes);
    EXPECT_EQ(thea::Engine().GetLights(), c.lights);
}

INSTANTIATE_TEST_SUITE_P(Models, GeometryWalk, testing::ValuesIn(kCases));

using GeometryWalkDetail = UploadTest;

TEST_F(GeometryWalkDetail, NestedTranslationsReachTheEngineInMetres) {
    Eval(
        "e = Sketchup.active_model.entities; g = e.add_group; g.transform!(Geom::Transformation.new([100, 0, 0])); "
        "h = g.entities.add_group; h.transform!(Geom::Transformation.new([0, 0, 100])); "
        "h.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0])");
    ASSERT_TRUE(ExportFlat());
    const SceneModel* m = Model("Default");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertices.size(), 12u);
    for (std::size_t i = 0; i < 12; i += 3) {
        EXPECT_NEAR(m->vertices[i + 2], 2.54f, 1e-5) << "z of vertex " << i / 3;
        EXPECT_GE(m->vertices[i], 2.54f - 1e-5) << "x of vertex " << i / 3;
    }
}

TEST_F(GeometryWalkDetail, MirroredPlacementTurnsTheWindingInTheFlatWalkOnly) {
    Eval(
        "e = Sketchup.active_model.entities; d = Sketchup.active_model.definitions.add('Box'); "
        "d.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]); "
        "e.add_instance(d, Geom::Transformation.new);"
        "e.add_instance(d, Geom::Transformation.scaling(ORIGIN, -1, 1, 1))");
    ASSERT_TRUE(ExportFlat());
    const SceneModel* m = Model("Default");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->indices.size(), 12u);
    // Same face, same host triangles: the mirrored copy lists each triangle's
    // corners in the other turning order.
    for (std::size_t t = 0; t < 6; t += 3) {
        const int a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
        const int ma = m->indices[t + 6] - 4, mb = m->indices[t + 7] - 4, mc = m->indices[t + 8] - 4;
        EXPECT_EQ(std::vector<int>({ma, mb, mc}), std::vector<int>({c, b, a})) << "triangle " << t / 3;
    }
}

TEST_F(GeometryWalkDetail, AnImageBecomesATexturedRectangle) {
    const std::string picture = PictureFile("wall.png", 4, 2);
    Eval("Sketchup.active_model.entities.add_image('" + picture + "', [0, 0, 0], 40)");
    ASSERT_TRUE(ExportFlat());
    const SceneModel* image = Model("image");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->vertices.size(), 12u);
    const float right = *std::max_element(image->vertices.begin(), image->vertices.end());
    EXPECT_NEAR(right, 40 * 0.0254f, 1e-4) << "40 inches wide";
}

// A damaged or foreign model can hold a component that places itself; every
// walk must end, keep the geometry it reached and say what it skipped.
TEST_F(GeometryWalkDetail, AComponentThatPlacesItselfIsWalkedOnce) {
    Eval(
        "d = Sketchup.active_model.definitions.add('Loop'); "
        "d.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]); "
        "d.entities.add_instance(d, Geom::Transformation.new([0, 0, 20])); "
        "Sketchup.active_model.entities.add_instance(d, Geom::Transformation.new)");
    static std::vector<std::string> lines;
    lines.clear();
    const auto previous = orvelle::SetUnboundReport([](const char* text) { lines.emplace_back(text); });
    const bool flat = ExportFlat();
    const bool lights = ExportLights();
    orvelle::SetUnboundReport(previous);
    EXPECT_TRUE(flat);
    EXPECT_TRUE(lights);
    const SceneModel* m = Model("Default");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertices.size(), 12u) << "the face once, from the outer placement";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A component places itself; the inner placement is skipped."), 2)
        << "one line from each walk";
}

// A component placed six times (one placement painted, one mirrored) holding a plain
// face, a face painted only on its back and a lamp. The flat walk reads the faces'
// meshes on the first two placements only, and a face again where a later placement
// wants its other side; the light-only walk asks no face anything, not even a face that
// carries a light's mark (it has no placement to send a light at). What reaches the
// engine is every placement's.
TEST_F(GeometryWalkDetail, APlacedComponentIsReadOnceForItsFurtherPlacements) {
    Eval(
        "m = Sketchup.active_model; e = m.entities; d = m.definitions.add('Tile'); "
        "f = d.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]); "
        "f.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "d.entities.add_face([0, 0, 5], [10, 0, 5], [10, 10, 5], [0, 10, 5]).back_material = "
        "m.materials.add('Plaster'); "
        "lamp = m.definitions.add('Lamp'); lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "d.entities.add_instance(lamp, Geom::Transformation.new([5, 5, 20])); "
        "6.times { |k| e.add_instance(d, Geom::Transformation.new([k * 20, 0, 0])) }; "
        "e.to_a[4].material = m.materials.add('Red'); "
        "e.to_a[5].transform!(Geom::Transformation.scaling(ORIGIN, -1, 1, 1)); "
        "$reads = 0; $asked = 0; "
        "$count = TracePoint.new(:call, :c_call) { |tp| "
        "  $reads += 1 if tp.method_id == :count_points && Geom::PolygonMesh === tp.self; "
        "  $asked += 1 if Sketchup::Face === tp.self }");
    Eval("$count.enable");
    const bool flat = ExportFlat();
    Eval("$count.disable");
    ASSERT_TRUE(flat);
    EXPECT_EQ(NUM2INT(Eval("$reads")), 5) << "two faces on two placements, the back face once more under the paint";
    std::vector<std::pair<std::string, int>> meshes;
    for (const SceneModel& model : SavedModels())
        if (!model.indices.empty()) meshes.emplace_back(model.name, static_cast<int>(model.indices.size() / 3));
    std::sort(meshes.begin(), meshes.end());
    const std::vector<std::pair<std::string, int>> expected = {{"Default", 10}, {"Plaster", 10}, {"Red", 4}};
    EXPECT_EQ(meshes, expected);
    EXPECT_EQ(orvelle::thea::Engine().GetLights(), 6);

    for (int i = orvelle::thea::Engine().GetLights(); i > 0; --i) orvelle::thea::Engine().RemoveLight(0);
    Eval("$asked = 0; $count.enable");
    const bool lights = ExportLights();
    Eval("$count.disable");
    EXPECT_TRUE(lights);
    EXPECT_EQ(NUM2INT(Eval("$asked")), 0);
    EXPECT_EQ(orvelle::thea::Engine().GetLights(), 6);
}

// A component made of groups (one painted, one holding a face painted on its back)
// placed five times, one placement painted and one mirrored: the groups are asked their
// matrix and material on the first two placements only, as the faces their meshes, and
// every placement reaches the engine as the host places it.
TEST_F(GeometryWalkDetail, GroupsInsideAPlacedComponentAreReadOnceForItsFurtherPlacements) {
    Eval(
        "m = Sketchup.active_model; e = m.entities; d = m.definitions.add('Piece'); "
        "g = d.entities.add_group; g.material = m.materials.add('Brick'); "
        "g.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]); "
        "g.transform!(Geom::Transformation.new([0, 0, 30])); "
        "h = d.entities.add_group; "
        "h.entities.add_face([0, 0, 5], [10, 0, 5], [10, 10, 5], [0, 10, 5]).back_material = "
        "m.materials.add('Plaster'); "
        "5.times { |k| e.add_instance(d, Geom::Transformation.new([k * 20, 0, 0])) }; "
        "e.to_a[3].material = m.materials.add('Red'); "
        "e.to_a[4].transform!(Geom::Transformation.scaling(ORIGIN, -1, 1, 1)); "
        "$asked = Hash.new(0); "
        "$count = TracePoint.new(:call, :c_call) { |tp| "
        "  $asked[tp.method_id] += 1 if Sketchup::Group === tp.self }");
    Eval("$count.enable");
    const bool flat = ExportFlat();
    Eval("$count.disable");
    ASSERT_TRUE(flat);
    EXPECT_EQ(NUM2INT(Eval("$asked[:transformation]")), 4) << "two groups on two placements";
    EXPECT_EQ(NUM2INT(Eval("$asked[:material]")), 4);
    EXPECT_EQ(NUM2INT(Eval("$asked[:entities]")), 4);
    std::vector<std::pair<std::string, int>> meshes;
    for (const SceneModel& model : SavedModels())
        if (!model.indices.empty()) meshes.emplace_back(model.name, static_cast<int>(model.indices.size() / 3));
    std::sort(meshes.begin(), meshes.end());
    const std::vector<std::pair<std::string, int>> expected = {{"Brick1", 10}, {"Plaster", 8}, {"Red", 2}};
    EXPECT_EQ(meshes, expected);
    const SceneModel* brick = Model("Brick1");
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(brick->vertices.size(), 60u);
    float lowest = 1e9f, highest = -1e9f;
    for (std::size_t i = 0; i < brick->vertices.size(); i += 3) {
        EXPECT_NEAR(brick->vertices[i + 2], 30 * 0.0254f, 1e-5) << "z of vertex " << i / 3;
        lowest = std::min(lowest, brick->vertices[i]), highest = std::max(highest, brick->vertices[i]);
    }
    EXPECT_NEAR(lowest, -90 * 0.0254f, 1e-5) << "the mirrored placement";
    EXPECT_NEAR(highest, 70 * 0.0254f, 1e-5) << "the fourth placement";
}

// A component whose faces are painted red and unpainted by turns, a group among them,
// placed four times along y, under red and blue by turns: under red, painted and
// inherited faces share one bucket, which must still receive every placement's faces in
// the component's order (here, along x), the placements read again as the first ones.
TEST_F(GeometryWalkDetail, PaintedAndInheritedFacesOfAFurtherPlacementKeepTheirOrderInABucket) {
    Eval(
        "m = Sketchup.active_model; e = m.entities; red = m.materials.add('Red'); blue = m.materials.add('Blue'); "
        "d = m.definitions.add('Row'); "
        "sq = lambda { |ents, x| ents.add_face([x, 0, 0], [x + 10, 0, 0], [x + 10, 10, 0], [x, 10, 0]) }; "
        "4.times { |i| f = sq.(d.entities, 20 * i); f.material = red if i.even? }; "
        "sq.(d.entities.add_group.entities, 90); "
        "[120, 140].each_with_index { |x, i| f = sq.(d.entities, x); f.material = red if i.even? }; "
        "4.times { |k| e.add_instance(d, Geom::Transformation.new([0, 20 * k, 0])).material = k.even? ? red : blue }");
    ASSERT_TRUE(ExportFlat());
    for (const auto& [name, faces] : std::vector<std::pair<std::string, std::size_t>>{{"Red", 20}, {"Blue", 8}}) {
        const SceneModel* bucket = Model(name);
        ASSERT_NE(bucket, nullptr) << name;
        ASSERT_EQ(bucket->vertices.size(), 12 * faces) << name;
        // Each face's four points: where it lies along y (its placement), then along x.
        std::vector<std::pair<float, float>> placed;
        for (std::size_t f = 0; f < faces; ++f) {
            const float* v = bucket->vertices.data() + 12 * f;
            placed.emplace_back(std::min({v[1], v[4], v[7], v[10]}), std::min({v[0], v[3], v[6], v[9]}));
        }
        EXPECT_TRUE(std::is_sorted(placed.begin(), placed.end())) << name << ": faces out of the walk's order";
        for (std::size_t f = 0; f + 1 < faces; ++f)
            EXPECT_NE(placed[f], placed[f + 1]) << name << ": face " << f << " written twice";
    }
}

// The application whose holders a test counts from Ruby.
orvelle::OrvelleApp* countedApp = nullptr;

VALUE RegisteredHolders(VALUE) {
    return SIZET2NUM(countedApp->MarkCount());
}

// Components of a definition each, all painted with one material with render settings
// of its own. Each definition's model and its bucket stay registered with the
// application until the build ends; the material's adapter (its channels and their
// dictionaries) is one for the whole build, so ten more components register a few
// holders each rather than a dozen. Every component's model still carries the material.
TEST_F(GeometryWalkDetail, ComponentsSharingAMaterialShareItsAdapter) {
    countedApp = app_;
    rb_define_global_function("registered_holders", RegisteredHolders, 0);
    Eval(
        "m = Sketchup.active_model; $oak = m.materials.add('Oak'); "
        "$oak.set_attribute('KT_mat', 'type', 1); $oak.set_attribute('KT_Mat_c0', 'color', [0.5, 0.4, 0.3]); "
        "def parts(m, from, to) = (from...to).each { |k| d = m.definitions.add(\"Part #{k}\"); "
        "  d.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]).material = $oak; "
        "  m.entities.add_instance(d, Geom::Transformation.new([20 * k, 0, 0])) }; "
        "$peak = TracePoint.new(:c_call) { |tp| $most = [$most, registered_holders].max if tp.self.equal?($oak) }");
    auto peak = [&] {
        Eval("$most = 0; $peak.enable");
        const bool built = ExportInstanced();
        Eval("$peak.disable");
        EXPECT_TRUE(built);
        return NUM2INT(Eval("$most"));
    };
    Eval("parts(Sketchup.active_model, 0, 2)");
    const int two = peak();
    Eval("parts(Sketchup.active_model, 2, 12)");
    ASSERT_TRUE(thea::Engine().NewScene("Upload"));
    const int twelve = peak();
    EXPECT_GT(two, 0);
    EXPECT_LE(twelve - two, 10 * 3) << "holders at the build's peak: " << two << " for 2 components, " << twelve
                                    << " for 12";
    int oak = 0;
    for (const SceneModel& model : SavedModels())
        if (model.name.rfind("Oak", 0) == 0 && !model.indices.empty()) ++oak;
    EXPECT_EQ(oak, 12);
}

// The model's switch that lets hidden layers count inside every component holds for all
// of them: the instanced build asks the model for it as often for twelve components as
// for two, and every component's face on a hidden layer still reaches the engine.
TEST_F(GeometryWalkDetail, TheModelsLayerSwitchIsAskedOnceABuild) {
    Eval(
        "m = Sketchup.active_model; $model = m; off = m.layers.add('Off'); off.visible = false; "
        "m.set_attribute('Orvelle', 'IgnoreAllDefinitionVisibility', true); "
        "def parts(m, from, to, off) = (from...to).each { |k| d = m.definitions.add(\"Part #{k}\"); "
        "  d.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0], [0, 10, 0]).layer = off; "
        "  m.entities.add_instance(d, Geom::Transformation.new([20 * k, 0, 0])) }; "
        "$asks = TracePoint.new(:call, :c_call) { |tp| "
        "  $asked += 1 if tp.method_id == :get_attribute && tp.self.equal?($model) }");
    auto modelAsked = [&] {
        Eval("$asked = 0; $asks.enable");
        const bool built = ExportInstanced();
        Eval("$asks.disable");
        EXPECT_TRUE(built);
        return NUM2INT(Eval("$asked"));
    };
    Eval("parts($model, 0, 2, $model.layers['Off'])");
    const int two = modelAsked();
    Eval("parts($model, 2, 12, $model.layers['Off'])");
    ASSERT_TRUE(thea::Engine().NewScene("Upload"));
    EXPECT_EQ(modelAsked(), two);
    int faces = 0;
    for (const SceneModel& model : SavedModels())
        if (!model.indices.empty()) ++faces;
    EXPECT_EQ(faces, 12);
}

// A NUL would end the name at the engine's C strings: one starting the name
// would make it empty, and the engine refuses a model without a name.
TEST_F(GeometryWalkDetail, MaterialNamesHoldingNulsReachTheEngineWhole) {
    Eval(
        "e = Sketchup.active_model.entities; m = Sketchup.active_model.materials; "
        "[\"\\0Red\", \"Blue\\0\\0Dark\", \"\\u0001Green\"].each_with_index { |n, i| g = e.add_group; "
        "g.material = m.add(n); g.entities.add_face([0, 0, i], [10, 0, i], [10, 10, i], [0, 10, i]) }");
    ASSERT_EQ(Eval("Sketchup.active_model.materials.map(&:name).join.count(\"\\0\")"), INT2FIX(3));
    EXPECT_TRUE(ExportFlat());
    EXPECT_EQ(CallsWith("KSDK_AddModel("),
              (std::vector<std::string>{"KSDK_AddModel(\"\xEE\x80\x80@Red\")",
                                        "KSDK_AddModel(\"Blue\xEE\x80\x80@\xEE\x80\x80@Dark\")",
                                        "KSDK_AddModel(\"\x01Green\")"}));
}

} // namespace
} // namespace upload_test
