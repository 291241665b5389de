/*
 * Checks that mesh buckets reach the engine intact, whether written through theaModel::WriteModels
 * or uploaded directly with theaModelMat::Upload. Each test fills buckets with FillSquare or by
 * hand, uploads them, then reads back what the engine stored through the UploadTest fixture's
 * Model, SavedModels, SavedModelNames and CallsWith. The cases cover texture coordinate division
 * by texture size, triangle winding on mirrored uploads, name numbering, weld and smoothing
 * commands, refused indices, image rectangles and one real render. Tests that loop over cases
 * start a new scene or restart the log each time, so each case's calls are counted alone.
 */
#include "UploadTestSupport.h"

#include "EngineTestSupport.h"
#include "theaModelMat.h"
#include "rubyMaterial.h"

#include "EngineLibrary.h"
#include "RenderNumbers.h"
#include <unistd.h>
#include "theaModel.h"
#include "TestWait.h"

#include <climits>
#include <cmath>

using namespace orvelle;

namespace upload_test {

using orvelle::testkit::Floats;
using orvelle::testkit::SceneModel;
using orvelle::testkit::UploadTest;

namespace {

using MeshUpload = UploadTest;

// A unit square of two triangles in the plane z = 0, texture coordinates as given.
void FillSquare(data::dataModelMat* bucket, float size, bool inherited) {
    // The corners run counter-clockwise seen from +z, so vertex indices 0 to 3 follow this order
    // and triangles 0,1,2 and 2,3,0 cover the square facing +z.
    const float corners[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (const auto& c : corners) {
        bucket->AddVertex(c[0], c[1], 0);
        bucket->AddNormal(0, 0, 1);
        // Texture coordinates equal the x and y positions, so a square of size 2 has coordinates
        // up to 2; the flag marks coordinates that Upload divides by the texture size.
        bucket->AddTexCoord(c[0], c[1], inherited);
    }
    bucket->AddTriangle(0, 1, 2);
    bucket->AddTriangle(2, 3, 0);
}

// One bucket for Brick becomes one engine model named after its material: three floats per vertex,
// three indices per triangle and two map values per vertex.
TEST_F(MeshUpload, ABucketReachesTheEngineAsItsListsInOneCallEach) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    data::dataModelMat* bucket = model->GetOrCreateModelMat(HostMaterial("Brick").get(), false);
    FillSquare(bucket, 1, false);
    EXPECT_TRUE(model->WriteModels(false));
    const SceneModel* brick = Model("Brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->vertices, Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(brick->normals, Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(brick->indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(brick->map, Floats({0, 0, 1, 0, 1, 1, 0, 1}));
    // The "(" keeps the pattern from also matching KSDK_SetMeshVertexList, so the second check
    // counts only per-vertex calls, of which there must be none.
    EXPECT_EQ(CallsWith("KSDK_SetMeshVertexList").size(), 1u);
    EXPECT_EQ(CallsWith("KSDK_SetMeshVertex(").size(), 0u);
    // The bucket keeps the index the engine gave its model, 0 for this first model.
    EXPECT_EQ(static_cast<thea::theaModelMat*>(bucket)->EngineIndex(), 0);
}

// The flat export uploads its model once and drops it: each list is freed once the
// engine holds its copy, and what the engine holds is the same.
TEST_F(MeshUpload, AHandedOverModelFreesItsListsAndUploadsTheSame) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    data::dataModelMat* bucket = model->GetOrCreateModelMat(HostMaterial("Brick").get(), false);
    FillSquare(bucket, 2, true);
    // Must be called before WriteModels, so the write frees each list after the engine has taken
    // its copy.
    model->HandOverOnWrite();
    EXPECT_TRUE(model->WriteModels(false));
    // All counts must be zero, not just fewer than before.
    EXPECT_EQ(bucket->VertexCount() + bucket->NormalCount() + bucket->TriangleCount() + bucket->TexCoordCount(), 0u);
    // Capacity is checked as well as size, so a list that was only cleared but kept its memory
    // fails here.
    EXPECT_EQ(bucket->Vertices().capacity() + bucket->Triangles().capacity() + bucket->TexCoords().capacity(), 0u);
    const SceneModel* brick = Model("Brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->vertices, Floats({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}));
    EXPECT_EQ(brick->indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // Only the length is checked, four vertices times two; the values depend on the material's
    // texture size, because these coordinates are marked inherited.
    EXPECT_EQ(brick->map.size(), 8u);
}

TEST_F(MeshUpload, InheritedCoordinatesRepeatOncePerTextureSize) {
    thea::theaModelMat bucket;
    FillSquare(&bucket, 1, false);
    bucket.AddVertex(0, 0, 0);
    bucket.AddNormal(0, 0, 1);
    bucket.AddTexCoord(5, -5, true);
    bucket.AddVertex(0, 0, 0);
    bucket.AddNormal(0, 0, 1);
    bucket.AddTexCoord(5, -5, false);
    // Upload takes a name, texture width and height and a mirrored flag, and returns the engine
    // index, or -1 when the bucket is refused.
    ASSERT_GE(bucket.Upload("uv", 10, 10, false), 0);
    const SceneModel* uv = Model("uv");
    ASSERT_NE(uv, nullptr);
    // Six vertices, two map values each; entries 8 to 11 belong to the two vertices added after
    // the square.
    ASSERT_EQ(uv->map.size(), 12u);
    // Inherited u is divided by the width: 5 / 10 = 0.5.
    EXPECT_FLOAT_EQ(uv->map[8], 0.5f);
    // Inherited v is flipped around 1 before and after division: 1 - (1 - (-5)) / 10 = 1 - 0.6 =
    // 0.4.
    EXPECT_FLOAT_EQ(uv->map[9], 0.4f);
    EXPECT_FLOAT_EQ(uv->map[10], 5.f);
    EXPECT_FLOAT_EQ(uv->map[11], -5.f);

    thea::theaModelMat flat;
    flat.AddVertex(0, 0, 0);
    flat.AddTexCoord(5, -5, true);
    // A degenerate triangle on vertex 0 gives the bucket a triangle, which it needs in order to be
    // uploaded.
    flat.AddTriangle(0, 0, 0);
    ASSERT_GE(flat.Upload("flat", 0, 0, false), 0);
    // With zero sizes, u stays 5 and v goes through 1 - (1 - (-5)) = -5, so both come back as
    // stored.
    EXPECT_EQ(Model("flat")->map, Floats({5, -5})) << "a texture size of 0 divides nothing";
}

// Long enough for the widest vector loop and a remainder, coordinates with long
// fractions, marks in no regular pattern: every value the engine receives is the plain
// division of its own coordinate, to the bit, and unmarked ones are passed as stored.
TEST_F(MeshUpload, EveryInheritedCoordinateIsDividedExactlyAndNoOtherIsChanged) {
    // Cases: a plain size, fractional sizes, a zero width, and a negative width with a NaN height;
    // NaN > 0 is false, so NaN counts as no size.
    struct Case {
        float width, height;
    } cases[] = {{10, 10}, {0.254f, 3.7f}, {0, 7}, {-2, NAN}};
    for (const Case& c : cases) {
        thea::theaModelMat bucket;
        std::vector<float> expected;
        for (int i = 0; i < 37; ++i) {
            const float u = 0.37f * i - 4.1f, v = 1.3f - 0.29f * i;
            // Marks by i: 0 yes, 1 yes, 2 no, 3 yes, 4 no, and so on, so no vector lane always
            // gets the same mark.
            const bool inherited = (i * 7) % 5 < 3;
            bucket.AddVertex(0, 0, 0);
            bucket.AddTexCoord(u, v, inherited);
            // A width or height that is not above zero (0, negative or NaN) leaves that coordinate
            // undivided even when it is marked.
            const bool perWidth = inherited && c.width > 0, perHeight = inherited && c.height > 0;
            expected.push_back(perWidth ? u / c.width : u);
            // A marked v with no usable height still goes through 1 - (1 - v), which can round
            // differently from v, so the expected value repeats that arithmetic rather than
            // copying v.
            expected.push_back(perHeight ? 1 - (1 - v) / c.height : inherited ? 1 - (1 - v) : v);
        }
        bucket.AddTriangle(0, 1, 2);
        std::string name = "uv";
        // &c - cases is the case's position, so each case uploads under its own name, uv0 to uv3.
        name += std::to_string(&c - cases);
        ASSERT_GE(bucket.Upload(name, c.width, c.height, false), 0);
        const SceneModel* uploaded = Model(name);
        ASSERT_NE(uploaded, nullptr);
        EXPECT_EQ(uploaded->map, expected) << c.width << " x " << c.height;
        // Entry 3 is vertex 1's v, which is marked; it must still hold its undivided value, so the
        // division applies only to the list sent to the engine.
        EXPECT_EQ(bucket.TexCoords()[3], 1.3f - 0.29f) << "the bucket keeps its own coordinates";
    }
}

// A mirrored upload turns the bucket's triangles over where they are stored; every
// upload still sends the winding it asks for, whatever the one before left, and
// triangles added in between join in the stored winding.
TEST_F(MeshUpload, EachUploadSendsTheWindingItAsksFor) {
    thea::theaModelMat bucket;
    FillSquare(&bucket, 1, false);
    // Turning a triangle swaps its second and third index: 0,1,2 becomes 0,2,1 and 2,3,0 becomes
    // 2,0,3.
    const std::vector<int> plain{0, 1, 2, 2, 3, 0}, turned{0, 2, 1, 2, 0, 3};
    struct Step {
        bool mirrored;
        std::vector<int> indices;
    } steps[] = {{true, turned}, {true, turned}, {false, plain}, {false, plain}, {true, turned}};
    for (const Step& step : steps) {
        std::string name = "w";
        name += std::to_string(&step - steps);
        ASSERT_GE(bucket.Upload(name, 1, 1, step.mirrored), 0);
        const SceneModel* uploaded = Model(name);
        ASSERT_NE(uploaded, nullptr);
        EXPECT_EQ(uploaded->indices, step.indices) << name;
    }
    // Added after a mirrored upload left the stored triangles turned; the next plain upload must
    // still send it as 1,2,3.
    bucket.AddTriangle(1, 2, 3);
    ASSERT_GE(bucket.Upload("added", 1, 1, false), 0);
    // The "handed" upload is mirrored, so every triangle arrives turned, including the new one as
    // 1,3,2.
    ASSERT_GE(bucket.Upload("handed", 1, 1, true, true), 0);
    const auto models = SavedModels();
    // Five steps plus "added" and "handed".
    ASSERT_EQ(models.size(), 7u);
    EXPECT_EQ(models[5].indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(models[6].indices, (std::vector<int>{0, 2, 1, 2, 0, 3, 1, 3, 2}));
}

// Buckets long enough to be turned eight triangles at a time, with a remainder of every
// length: every triangle of a mirrored upload arrives turned, and the next plain
// upload sends every triangle as it was added.
TEST_F(MeshUpload, EveryTriangleOfALongBucketIsTurnedOnceAndBack) {
    // Counts around 8, 16 and 24 exercise eight-at-a-time turning with remainders from 0 to 7.
    for (const int triangles : {7, 8, 9, 15, 16, 17, 21, 23, 24, 25}) {
        thea::theaModelMat bucket;
        std::vector<int> added, turned;
        for (int i = 0; i < 3 * triangles; ++i) bucket.AddVertex(static_cast<float>(i), 0, 0);
        for (int t = 0; t < triangles; ++t) {
            // b and c wrap around 3 * triangles, so every index stays within the vertices; for 7
            // triangles and t = 6, a = 18, b = 25 % 21 = 4 and c = 29 % 21 = 8.
            const int a = 3 * t, b = (3 * t + 7) % (3 * triangles), c = (3 * t + 11) % (3 * triangles);
            bucket.AddTriangle(a, b, c);
            added.insert(added.end(), {a, b, c});
            turned.insert(turned.end(), {a, c, b});
        }
        std::string mirroredName = "m", plainName = "p";
        mirroredName += std::to_string(triangles);
        plainName += std::to_string(triangles);
        // The mirrored upload comes first, so the plain one must turn the stored triangles back.
        ASSERT_GE(bucket.Upload(mirroredName, 1, 1, true), 0);
        ASSERT_GE(bucket.Upload(plainName, 1, 1, false), 0);
        const SceneModel* mirrored = Model(mirroredName);
        ASSERT_NE(mirrored, nullptr);
        EXPECT_EQ(mirrored->indices, turned) << triangles << " triangles";
        EXPECT_EQ(Model(plainName)->indices, added) << triangles << " triangles";
    }
}

// The two Brick buckets are its front and back maps; the second upload of the name gets "2"
// appended, and "<" becomes "_".
TEST_F(MeshUpload, SameNamesGetANumberAndUnsafeCharactersAreReplaced) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    auto brick = HostMaterial("Brick");
    FillSquare(model->GetOrCreateModelMat(brick.get(), false), 1, false);
    FillSquare(model->GetOrCreateModelMat(brick.get(), true), 1, false);
    FillSquare(model->GetOrCreateModelMat(HostMaterial("a<b").get(), false), 1, false);
    // This bucket has no triangles, so no model is written for it.
    model->GetOrCreateModelMat(HostMaterial("Empty").get(), false);
    model->WriteModels(false);
    // true writes the back-map buckets, so Brick2 comes after the two front-map models.
    model->WriteModels(true);
    EXPECT_EQ(SavedModelNames(), (std::vector<std::string>{"Brick", "a_b", "Brick2"}))
        << "no model for a bucket without triangles";
}

// Welding gates everything: without it nothing is sent. With it, a negative or NaN smoothing angle
// sends only the weld, while 0 and above also send the angle as written, for example 12.5.
TEST_F(MeshUpload, WeldAndSmoothingFollowTheMaterial) {
    struct Case {
        bool weld;
        float smooth;
        std::vector<std::string> commands;
    } cases[] = {
        {false, 30, {}},
        {true, -1, {"Weld Vertices"}},
        {true, NAN, {"Weld Vertices"}},
        {true, 30, {"Weld Vertices", "Smoothing/Smooth 30"}},
        {true, 0, {"Weld Vertices", "Smoothing/Smooth 0"}},
        {true, 12.5f, {"Weld Vertices", "Smoothing/Smooth 12.5"}},
    };
    for (const Case& c : cases) {
        // Each case starts a new scene and restarts the log, so commands from earlier cases are
        // not counted.
        ASSERT_TRUE(thea::Engine().NewScene("Upload"));
        orvelle::testkit::StartLog();
        reference_pointer<thea::theaModel> model(new thea::theaModel);
        auto material = Adapter();
        material->SetBoolParameter(iface::ParamWeld, c.weld);
        material->SetFloatParameter(iface::ParamSmooth, c.smooth);
        FillSquare(model->GetOrCreateModelMat(material.get(), false), 1, false);
        thea::MaterialSnapshotMap snapshots;
        // Collects the material snapshots before the write, so the bucket carries its material's
        // weld and smoothing values when its model is written.
        model->CollectMaterials(snapshots, nullptr, false);
        model->WriteModels(false);
        std::vector<std::string> commands;
        for (const std::string& call : CallsWith("KSDK_ParseMessage")) {
            if (call.find("/Weld Vertices") != std::string::npos) commands.push_back("Weld Vertices");
            auto at = call.find("/Smoothing/Smooth ");
            // Keeps the text from after the leading "/" to the last quote, for example
            // "Smoothing/Smooth 30".
            if (at != std::string::npos) commands.push_back(call.substr(at + 1, call.rfind('"') - at - 1));
        }
        EXPECT_EQ(commands, c.commands) << "weld " << c.weld << " smooth " << c.smooth;
    }
}

TEST_F(MeshUpload, ATriangleOutsideItsVerticesIsRefusedAndReported) {
    struct Case {
        std::int32_t a, b, c;
    } cases[] = {{0, 1, 4}, {-1, 0, 1}, {0, 0x7fffffff, 1}};
    for (const Case& c : cases) {
        Reports().clear();
        orvelle::testkit::StartLog();
        thea::theaModelMat bucket;
        FillSquare(&bucket, 1, false);
        bucket.AddTriangle(c.a, c.b, c.c);
        // A bad triangle is refused before any engine call: no AddModel, the engine index stays
        // -1, and exactly one report is made.
        EXPECT_EQ(bucket.Upload("bad", 1, 1, false), -1);
        EXPECT_EQ(bucket.EngineIndex(), -1);
        EXPECT_TRUE(CallsWith("KSDK_AddModel").empty());
        EXPECT_EQ(Reports().size(), 1u);
    }
}

// The engine checks an uploaded index list as it copies it. One bad index anywhere in a
// list long enough for the vector loop and a remainder refuses the whole list and
// leaves the one stored before; a good list replaces it whole.
TEST_F(MeshUpload, TheEngineRefusesAListWithABadIndexAnywhereAndKeepsTheOneBefore) {
    thea::theaModelMat bucket;
    // 50 vertices and 47 triangles t, t+1, t+2 give 141 indices, all below 50.
    for (int i = 0; i < 50; ++i) bucket.AddVertex(static_cast<float>(i), 0, 0);
    for (int t = 0; t < 47; ++t) bucket.AddTriangle(t, t + 1, t + 2);
    const int index = bucket.Upload("long", 1, 1, false);
    ASSERT_GE(index, 0);
    const std::vector<int> stored(bucket.Triangles().begin(), bucket.Triangles().end());
    const int count = static_cast<int>(stored.size());
    struct Case {
        std::size_t at;
        int value;
    } cases[] = {{0, 50}, {17, -1}, {64, INT_MAX}, {count - 4u, 51}, {count - 1u, INT_MIN}, {count - 1u, 50}};
    for (const Case& c : cases) {
        std::vector<int> list = stored;
        list[c.at] = c.value;
        EXPECT_FALSE(thea::Engine().SetMeshIndexList(index, count, list.data())) << c.at << ": " << c.value;
    }
    const SceneModel* kept = Model("long");
    ASSERT_NE(kept, nullptr);
    // After every refused list, the engine still holds the list from the first upload.
    EXPECT_EQ(kept->indices, stored);

    const std::vector<int> reversed(stored.rbegin(), stored.rend());
    // The reversed list holds the same indices, all valid, so it is accepted and replaces the old
    // one whole.
    ASSERT_TRUE(thea::Engine().SetMeshIndexList(index, count, reversed.data()));
    EXPECT_EQ(Model("long")->indices, reversed);
}

TEST_F(MeshUpload, ARefusedModelGetsNoMeshMaterialOrCommands) {
    auto material = Adapter();
    material->SetBoolParameter(iface::ParamWeld, true);
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    FillSquare(model->GetOrCreateModelMat(material.get(), false), 1, false);
    // Makes the engine's AddModel call fail; WriteModels still reports success, but no mesh list
    // or command may follow for that model.
    orvelle::testkit::FailCall("KSDK_AddModel", 1);
    EXPECT_TRUE(model->WriteModels(false));
    EXPECT_EQ(CallsWith("KSDK_AddModel").size(), 1u);
    EXPECT_TRUE(CallsWith("KSDK_SetMesh").empty());
    EXPECT_TRUE(CallsWith("KSDK_ParseMessage").empty());
}

TEST_F(MeshUpload, ImagesBecomeLiftedRectanglesWithPlainOrMaskedMaterials) {
    struct Case {
        std::wstring file;
        bool masked;
    } cases[] = {
        {L"photo.jpg", false}, {L"logo.png", true}, {L"logo.tiff", true}, {L"logo.TGA", true}, {L"scan.Png", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(thea::Engine().NewScene("Upload"));
        orvelle::testkit::StartLog();
        reference_pointer<thea::theaModel> model(new thea::theaModel);
        data::dataModelImage* image = model->AddImage();
        image->SetFileName(c.file);
        image->width = 100;
        image->height = 50;
        // A 3x4 frame with the translation in the fourth column, so frame[3] = 2 is an x shift
        // that must reach model 0 unchanged.
        image->frame = {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0};
        EXPECT_TRUE(model->WriteImages());
        const SceneModel* rect = Model("image");
        ASSERT_NE(rect, nullptr);
        // The 100 x 50 size is scaled by 0.0254, giving 2.54 x 1.27, and the rectangle is lifted
        // 0.0001 off its plane.
        const float w = 100 * 0.0254f, h = 50 * 0.0254f, z = 0.0001f;
        EXPECT_EQ(rect->vertices, Floats({0, 0, z, 0, h, z, w, h, z, w, 0, z}));
        EXPECT_EQ(rect->indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
        // Three map values per corner, 12 for the four vertices.
        EXPECT_EQ(rect->map, Floats({0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1}));
        float frame[12] = {};
        ASSERT_TRUE(thea::Engine().GetModelFrame(0, frame));
        EXPECT_EQ(frame[3], 2.f);
        EXPECT_EQ(CallsWith("/Set Layered Material").size(), c.masked ? 1u : 0u);
        EXPECT_EQ(CallsWith("/Set Whitted Material").size(), c.masked ? 0u : 1u);
        // The narrowing copy is enough for these ASCII names; a masked material names the file in
        // three calls, a plain one in one.
        EXPECT_EQ(CallsWith(std::string(c.file.begin(), c.file.end())).size(), c.masked ? 3u : 1u);
    }
}

TEST_F(MeshUpload, ImagesGoLastFirstAndPlacedImagesTakeTheirPlacement) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    model->AddImage()->SetFileName(L"first.jpg");
    model->AddImage()->SetFileName(L"second.jpg");
    // Every image takes this placement; its z translation of 7 is checked on model 0.
    model->WriteImagesPlaced({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 7});
    const auto files = CallsWith("Filename");
    ASSERT_EQ(files.size(), 2u);
    // The images are written in reverse order of adding, and the second model name is numbered.
    EXPECT_NE(files[0].find("second.jpg"), std::string::npos);
    EXPECT_NE(files[1].find("first.jpg"), std::string::npos);
    EXPECT_EQ(SavedModelNames(), (std::vector<std::string>{"image", "image2"}));
    float frame[12];
    ASSERT_TRUE(thea::Engine().GetModelFrame(0, frame));
    EXPECT_EQ(frame[11], 7.f);
}

TEST_F(MeshUpload, AnUploadedMeshShowsInARender) {
    const thea::EngineTable& engine = thea::Engine();
    // Rendering is set up explicitly so a render can run within the test; two passes keep it
    // short.
    ASSERT_TRUE(engine.SetDistributedRendering(2, 0, 0, 0, 4));
    ASSERT_TRUE(engine.SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", 2));
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    data::dataModelMat* bucket = model->GetOrCreateModelMat(Adapter().get(), false);
    // A square across the left half of the view only.
    for (auto [x, y] : {std::pair{-2.f, -2.f}, {0.f, -2.f}, {0.f, 2.f}, {-2.f, 2.f}}) {
        bucket->AddVertex(x, y, 0);
        bucket->AddNormal(0, 0, 1);
        bucket->AddTexCoord(0, 0, false);
    }
    bucket->AddTriangle(0, 1, 2);
    bucket->AddTriangle(2, 3, 0);
    model->WriteModels(false);
    const int light = engine.AddLight("light");
    // Places the light at x = -1, z = 1, above the middle of the square.
    const float above[12] = {1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 1};
    ASSERT_TRUE(engine.SetLightFrame(light, above));
    char* path = engine.GetLightIdentifier(light);
    const std::string lightPath = thea::EngineString(path);
    ASSERT_TRUE(engine.ParseMessage((lightPath + "/Null Emittance/Set Omni Light").c_str()));
    ASSERT_TRUE(engine.SetRealParameter((lightPath + "/Multiplier").c_str(), 20));
    // Looking straight down from 3 m: right-handed with x to the right, y up the picture.
    const int camera = engine.AddPinholeCamera("camera");
    // The camera sits at z = 3, with its y and z axes flipped so that it looks down the -z axis.
    const float down[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 3};
    ASSERT_TRUE(engine.SetCameraFrame(camera, down));
    ASSERT_TRUE(engine.SetActiveNthCamera(camera, "32x32"));
    ASSERT_TRUE(engine.StartRendering(nullptr, nullptr, 1));
    // Rendering runs in the background, so the image is read only after IsRendering turns false.
    ASSERT_TRUE(orvelle::testkit::WaitUntil([&] { return !engine.IsRendering(); })) << "the render ends";
    int w = 0, h = 0;
    float* pixels = nullptr;
    ASSERT_TRUE(engine.GetImage(&w, &h, &pixels, nullptr));
    ASSERT_EQ(w, 32);
    auto luma = [&](int x, int y) {
        // Pixels are three floats each, row by row; x 8 lies over the square and x 24 lies over
        // empty ground.
        const float* p = pixels + (static_cast<std::size_t>(y) * w + x) * 3;
        return (p[0] + p[1] + p[2]) / 3;
    };
    EXPECT_GT(luma(8, 16), 0.02f) << "the square is lit";
    EXPECT_GT(luma(8, 16), 10 * luma(24, 16)) << "beside it, nothing";
}

} // namespace
} // namespace upload_test
