/*
 * Checks how definition models placed with AddInstance reach the engine through ExportInstances
 * and WriteModelsPlaced, read back as saved scene models. Each test fills definitions' material
 * buckets, places them from the root or from each other, exports, and then inspects names,
 * containers, holders and instance frames. The tests show each definition getting one container
 * per material it is placed with, and a "_inst" holder listing that pair's world frames. Other
 * cases cover mirroring, painted placements, name numbering, deep nesting without recursion, and
 * self-placing definitions, whose cycle is reported once.
 */
#include "UploadTestSupport.h"

#include "EngineTestSupport.h"
#include "theaModelMat.h"
#include "rubyMaterial.h"

#include "EngineLibrary.h"
#include "theaDefModel.h"

using namespace orvelle;

namespace upload_test {

using orvelle::testkit::SceneModel;
using orvelle::testkit::UploadTest;

namespace {

using InstanceUpload = UploadTest;

// One triangle with +z normals and corners in order 0, 1, 2; the mirroring test expects exactly
// this order, or its reverse.
void FillTriangle(data::dataModelMat* bucket) {
    bucket->AddVertex(0, 0, 0);
    bucket->AddVertex(1, 0, 0);
    bucket->AddVertex(0, 1, 0);
    for (int i = 0; i < 3; ++i) bucket->AddNormal(0, 0, 1);
    bucket->AddTriangle(0, 1, 2);
}

// Identity rotation moved by x along the first axis; tests tell placements apart by element 3 of
// each instance frame.
thea::Frame At(float x) {
    return {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0};
}

// Bundles the arguments ExportInstances takes: a root model, the definitions it may place by id,
// and the prototype map it fills and frees.
struct Export {
    reference_pointer<thea::theaDefModel> root{new thea::theaDefModel};
    thea::DefinitionModels definitions;
    thea::PrototypeMap prototypes;

    // Returns the model owned by the last entry of definitions, so the pointer serves only while
    // this Export lives.
    thea::theaDefModel* Definition(int id, const std::string& name) {
        definitions.emplace_back(new thea::theaDefModel);
        definitions.back()->definitionId = id;
        definitions.back()->name = name;
        return definitions.back().get();
    }
};

// Placements 1 and 3 share the plain material and so one holder. Placement 2 is red, so it needs a
// second container, numbered "Chair2", whose mesh is named after its material.
TEST_F(InstanceUpload, OneContainerPerDefinitionAndMaterialWithEveryPlacement) {
    auto plain = Adapter("nil");
    auto red = HostMaterial("Red");
    Export e;
    thea::theaDefModel* chair = e.Definition(7, "Chair");
    FillTriangle(chair->GetOrCreateModelMat(plain.get(), false));
    e.root->AddInstance(7, At(1), plain.get());
    e.root->AddInstance(7, At(2), red.get());
    e.root->AddInstance(7, At(3), plain.get());
    EXPECT_TRUE(e.root->ExportInstances(plain.get(), e.definitions, e.prototypes));
    const auto models = SavedModels();
    std::vector<std::string> names;
    for (const SceneModel& m : models) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Chair", "Default", "Chair2", "Red", "Chair_inst", "Chair2_inst"}));
    ASSERT_EQ(models.size(), 6u);
    EXPECT_TRUE(models[0].isContainer);
    EXPECT_EQ(models[1].container, 0) << "the mesh lies inside its container";
    EXPECT_EQ(models[3].container, 2);
    EXPECT_EQ(models[4].prototype, "Chair");
    ASSERT_EQ(models[4].instances.size(), 2u);
    EXPECT_EQ(models[4].instances[0][3], 1.f);
    EXPECT_EQ(models[4].instances[1][3], 3.f);
    ASSERT_EQ(models[5].instances.size(), 1u);
    EXPECT_EQ(models[5].instances[0][3], 2.f);
    EXPECT_TRUE(e.prototypes.Records().empty()) << "freed after the export";
}

// The leg's world frame is the table's 100 plus the leg's own 10. Placing id 99, which has no
// definition, adds no model.
TEST_F(InstanceUpload, NestedDefinitionsTakeTheirWorldFramesAndEmptyOnesGetNoContainer) {
    auto plain = Adapter("nil");
    Export e;
    thea::theaDefModel* table = e.Definition(1, "");
    thea::theaDefModel* leg = e.Definition(2, "Leg");
    FillTriangle(leg->GetOrCreateModelMat(plain.get(), false));
    table->AddInstance(2, At(10), plain.get());
    e.root->AddInstance(1, At(100), plain.get());
    e.root->AddInstance(99, At(5), plain.get()); // no such definition
    e.root->ExportInstances(plain.get(), e.definitions, e.prototypes);
    const SceneModel* holder = Model("Leg_inst");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->instances.size(), 1u);
    EXPECT_EQ(holder->instances[0][3], 110.f);
    // A definition with no meshes of its own is passed through to its children without a
    // container.
    EXPECT_EQ(Model("Group"), nullptr) << "the empty table has no container";
}

// A frame with x negated flips handedness, so each triangle's corners must be reversed to keep
// facing outward. The test expects two saved models from these writes.
TEST_F(InstanceUpload, AMirroringPlacementReversesTheWindingOfItsPrototype) {
    auto plain = Adapter("nil");
    Export e;
    thea::theaDefModel* part = e.Definition(3, "Part");
    FillTriangle(part->GetOrCreateModelMat(plain.get(), false));
    e.root->AddInstance(3, At(0), plain.get());
    e.root->WriteModelsPlaced({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, plain.get(), false);
    reference_pointer<thea::theaDefModel> mirroredTop(new thea::theaDefModel);
    FillTriangle(mirroredTop->GetOrCreateModelMat(plain.get(), false));
    mirroredTop->WriteModelsPlaced({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, plain.get(), false);
    mirroredTop->WriteModelsPlaced(thea::IdentityFrame, plain.get(), false);
    const auto models = SavedModels();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].indices, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(models[1].indices, (std::vector<int>{0, 1, 2}));
}

// Buckets of the plain material take the placement's material, Red, while Inside keeps its own.
// The back write (true) puts Red in place of the back Inside bucket, so that mesh becomes "Red2".
TEST_F(InstanceUpload, APaintedPlacementStandsInForDefaultAndBackMaterials) {
    auto plain = Adapter("nil");
    auto red = HostMaterial("Red");
    auto inside = HostMaterial("Inside");
    reference_pointer<thea::theaDefModel> part(new thea::theaDefModel);
    FillTriangle(part->GetOrCreateModelMat(plain.get(), false));
    FillTriangle(part->GetOrCreateModelMat(inside.get(), false));
    FillTriangle(part->GetOrCreateModelMat(inside.get(), true));
    part->WriteModelsPlaced(thea::IdentityFrame, red.get(), false);
    part->WriteModelsPlaced(thea::IdentityFrame, red.get(), true);
    EXPECT_EQ(SavedModelNames(), (std::vector<std::string>{"Red", "Inside", "Red2"}));
}

// Each component's mesh is named after the one material they share, so every
// name after the first needs a number: finding it may not grow with the count.
TEST_F(InstanceUpload, ComponentsSharingAMaterialTakeAFewNameLookUpsEach) {
    auto plain = Adapter("nil");
    constexpr int kComponents = 400;
    Export e;
    for (int id = 1; id <= kComponents; ++id) {
        FillTriangle(e.Definition(id, "Part")->GetOrCreateModelMat(plain.get(), false));
        e.root->AddInstance(id, At(static_cast<float>(id)), plain.get());
    }
    e.root->ExportInstances(plain.get(), e.definitions, e.prototypes);
    // With 400 components the bound is 4 lookups for each of 3 names per component, 4800 calls in
    // all.
    EXPECT_LE(CallsWith("KSDK_FindModel").size(), 4u * 3 * kComponents) << "a container, a mesh, a holder each";
    // "Default" through "Default400" exist and "Default401" does not: exactly one mesh per
    // component.
    EXPECT_GE(thea::Engine().FindModel("Default400"), 0);
    EXPECT_GE(thea::Engine().FindModel("Part400_inst"), 0);
    EXPECT_LT(thea::Engine().FindModel("Default401"), 0);

    // A new scene numbers from the start again.
    ASSERT_TRUE(thea::Engine().NewScene("Again"));
    reference_pointer<thea::theaDefModel> part(new thea::theaDefModel);
    FillTriangle(part->GetOrCreateModelMat(plain.get(), false));
    for (int i = 0; i < 3; ++i) part->WriteModelsPlaced(At(static_cast<float>(i)), plain.get(), false);
    EXPECT_EQ(SavedModelNames(), (std::vector<std::string>{"Default", "Default2", "Default3"}));
}

// Far deeper than the machine stack would hold as recursion; the innermost part
// closes a cycle back to the outermost, which is skipped with one report: the
// lights' walk does not go into components that hold no light.
TEST_F(InstanceUpload, ComponentsNestedAHundredThousandDeepAreWalkedWithoutRecursion) {
    auto plain = Adapter("nil");
    // Each level places the next at 1, so levels 1 to kDepth add kDepth - 1 to the root's 0. The
    // innermost also places id kDepth + 1, which is missing, and then id 1, which closes the
    // cycle.
    constexpr int kDepth = 100000;
    Export e;
    e.definitions.reserve(kDepth);
    for (int id = 1; id <= kDepth; ++id) e.Definition(id, "Level")->AddInstance(id + 1, At(1), plain.get());
    thea::theaDefModel* innermost = e.definitions.back().get();
    FillTriangle(innermost->GetOrCreateModelMat(plain.get(), false));
    innermost->AddInstance(1, At(1), plain.get());
    e.root->AddInstance(1, At(0), plain.get());
    e.root->ExportInstances(plain.get(), e.definitions, e.prototypes);
    e.root->ExportLights(thea::IdentityFrame, e.definitions);
    const SceneModel* holder = Model("Level_inst");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->instances.size(), 1u);
    EXPECT_EQ(holder->instances[0][3], static_cast<float>(kDepth - 1));
    // A single report covers both walks, since the lights' walk never enters these light-free
    // levels.
    EXPECT_EQ(Reports().size(), 1u);
}

// Placed once from the root, the definition then places itself. The export keeps the one outer
// placement and reports the cycle once.
TEST_F(InstanceUpload, ADefinitionThatPlacesItselfEndsWithAReport) {
    auto plain = Adapter("nil");
    Export e;
    thea::theaDefModel* loop = e.Definition(4, "Loop");
    FillTriangle(loop->GetOrCreateModelMat(plain.get(), false));
    loop->AddInstance(4, At(1), plain.get());
    e.root->AddInstance(4, At(0), plain.get());
    e.root->ExportInstances(plain.get(), e.definitions, e.prototypes);
    e.root->ExportLights(thea::IdentityFrame, e.definitions);
    const SceneModel* holder = Model("Loop_inst");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->instances.size(), 1u);
    EXPECT_EQ(Reports().size(), 1u);
}

} // namespace
} // namespace upload_test
