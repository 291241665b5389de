/*
 * Checks the records the export builds before upload: buckets keyed by host material and side, a
 * model's emptiness, images, material snapshots with their defaults and blanks, and frame
 * arithmetic. Snapshots are theaThinMaterial objects filled by CopyFrom or left fresh, and
 * CreateBlank yields a material holding only defaults. CollectMaterials makes one snapshot per
 * host material across models and puts it in each bucket.
 */
#include "UploadTestSupport.h"

#include "EngineTestSupport.h"
#include "theaModelMat.h"
#include "rubyMaterial.h"

#include "MaterialContract.h"
#include "theaDefModel.h"
#include "theaThinMaterial.h"

using namespace orvelle;
using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

using Records = UploadTest;

TEST_F(Records, VerticesAndNormalsAnswerTheirIndex) {
    data::dataModelMat bucket;
    // AddVertex returns the new vertex's index, counted from 0.
    EXPECT_EQ(bucket.AddVertex(0, 0, 0), 0);
    for (int i = 1; i < 5; ++i) bucket.AddVertex(static_cast<float>(i), 0, 0);
    EXPECT_EQ(bucket.AddVertex(1, 2, 3), 5);
    EXPECT_EQ(bucket.AddNormal(0, 0, 1), 0);
    // Vertices are stored flat as x, y, z, so entry 15 is the x of vertex 5, the 1 of (1, 2, 3);
    // normals keep their own count.
    EXPECT_EQ(bucket.Vertices()[15], 1.f);
}

TEST_F(Records, AHostMaterialHasOneBucketASideAndTheBackMapIsApart) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    auto brick = HostMaterial("Brick");
    // A second adapter over the same host material finds the first one's bucket.
    reference_pointer<orvelle::ruby::rubyMaterial> again(
        new orvelle::ruby::rubyMaterial(Eval("Sketchup.active_model.materials['Brick']"), nullptr, app_));
    data::dataModelMat* front = model->GetOrCreateModelMat(brick.get(), false);
    // Buckets are found by the host material behind the adapter, not by the adapter object.
    EXPECT_EQ(model->GetOrCreateModelMat(again.get(), false), front);
    data::dataModelMat* back = model->GetOrCreateModelMat(again.get(), true);
    EXPECT_NE(back, front);
    // Back-map buckets form a separate list, each keyed the same way.
    EXPECT_EQ(model->GetOrCreateModelMat(brick.get(), true), back);
    EXPECT_EQ(model->Buckets(false).size(), 1u);
    EXPECT_EQ(model->Buckets(true).size(), 1u);
    EXPECT_NE(dynamic_cast<thea::theaModelMat*>(front), nullptr) << "engine-side buckets";
}

TEST_F(Records, EmptyUntilATriangleOrAnImage) {
    reference_pointer<thea::theaModel> model(new thea::theaModel);
    EXPECT_TRUE(model->IsEmpty());
    data::dataModelMat* bucket = model->GetOrCreateModelMat(HostMaterial("Brick").get(), true);
    bucket->AddVertex(0, 0, 0);
    EXPECT_TRUE(model->IsEmpty()) << "a bucket without triangles";
    bucket->AddTriangle(0, 0, 0);
    // A triangle in any bucket, front or back, is enough to make the model non-empty.
    EXPECT_FALSE(model->IsEmpty()) << "a triangle in the back map";

    reference_pointer<thea::theaModel> pictured(new thea::theaModel);
    data::dataModelImage* image = pictured->AddImage();
    // An image alone makes a model non-empty, even with no buckets.
    EXPECT_FALSE(pictured->IsEmpty());
    EXPECT_EQ(image->frame, thea::IdentityFrame);
    EXPECT_EQ(image->width, 0.f);
}

TEST_F(Records, AFreshSnapshotHoldsTheInitialValues) {
    reference_pointer<thea::theaThinMaterial> snapshot(new thea::theaThinMaterial(nullptr));
    EXPECT_EQ(snapshot->GetFloatParameter(iface::ParamShine), 128.f);
    EXPECT_EQ(snapshot->GetFloatParameter(iface::ParamEmitterPower), 60.f);
    // Reading a flag as a number, or a number as a flag, answers the fresh value in the other
    // type.
    EXPECT_EQ(snapshot->GetFloatParameter(iface::ParamWeld), 0.f) << "a flag read as a number";
    EXPECT_FALSE(snapshot->GetBoolParameter(iface::ParamSmooth)) << "a number read as a flag";
    EXPECT_TRUE(snapshot->GetBoolParameter(iface::ParamShadow));
    EXPECT_FALSE(snapshot->GetBoolParameter(iface::ParamCustom));
    EXPECT_EQ(snapshot->GetFloatParameter(19), 0.f);
    snapshot->SetFloatParameter(-1, 5);
    float w = 0, h = 0;
    snapshot->GetTextureSize(&w, &h);
    // A fresh snapshot answers a texture size of 39.37 in both directions.
    EXPECT_FLOAT_EQ(w, 39.37f);
    EXPECT_FLOAT_EQ(h, 39.37f);
    int library = 0, material = 0;
    snapshot->GetLibraryIndex(&library, &material);
    // -1 for both indices means no library material.
    EXPECT_EQ(library, -1);
    EXPECT_EQ(material, -1);
    EXPECT_TRUE(snapshot->IsDefault());
    float r = 0, g = 0, b = 0;
    snapshot->GetChannel(iface::ChannelDiffuse)->GetColor(&r, &g, &b);
    EXPECT_FLOAT_EQ(g, 0.9f);
    snapshot->GetChannel(iface::ChannelBump)->GetColor(&r, &g, &b);
    EXPECT_EQ(g, 0.f);
    EXPECT_EQ(snapshot->GetChannel(10), nullptr);
}

TEST_F(Records, ABlankSnapshotAnswersEveryDefaultAsAFreshHostMaterialDoes) {
    auto fresh = HostMaterial("Fresh");
    // The blank of a snapshot taken from an edited material still holds only defaults.
    auto edited = Adapter();
    edited->SetBoolParameter(iface::ParamCustom, true);
    edited->SetFloatParameter(iface::ParamShine, 5);
    edited->SetStringParameter(iface::ParamDescription, L"Brick wall");
    reference_pointer<thea::theaThinMaterial> taken(new thea::theaThinMaterial(nullptr));
    taken->CopyFrom(edited.get());
    // The blank is made from an edited snapshot; every parameter must still answer as the fresh
    // host material does.
    reference_pointer<iface::ITemplateMaterial> blank(taken->CreateBlank());
    ASSERT_TRUE(blank);
    for (int p = 0; p < iface::MaterialParameterCount; ++p) {
        SCOPED_TRACE(iface::ParameterKey(p));
        EXPECT_EQ(blank->GetFloatParameter(p), fresh->GetFloatParameter(p));
        EXPECT_EQ(blank->GetBoolParameter(p), fresh->GetBoolParameter(p));
        EXPECT_EQ(blank->GetStringParameter(p), fresh->GetStringParameter(p));
    }
}

// A host material's channels that store nothing answer their defaults; only channel 8 is
// the host material's own colour, which a blank has none of, and a fresh diffuse channel
// follows it until the user unlinks it.
TEST_F(Records, ABlankSnapshotsChannelsAnswerAsAFreshHostMaterialsDo) {
    auto fresh = HostMaterial("Fresh");
    // Setting data type 0 unlinks the fresh material's diffuse channel from its colour, so both
    // sides compare unlinked.
    fresh->GetChannel(iface::ChannelDiffuse)->SetDataType(0);
    auto edited = Adapter();
    for (int id = 0; id < iface::ChannelCount; ++id) {
        // The host colour channel is left unedited; it is compared only by alpha and texture
        // below.
        if (id == iface::ChannelSketchup) continue;
        edited->GetChannel(id)->SetColor(0.25f, 0.5f, 0.75f);
        edited->GetChannel(id)->SetAlpha(0.5f);
        edited->GetChannel(id)->SetTexture(L"edited.png");
    }
    reference_pointer<thea::theaThinMaterial> taken(new thea::theaThinMaterial(nullptr));
    taken->CopyFrom(edited.get());
    reference_pointer<iface::ITemplateMaterial> blank(taken->CreateBlank());
    ASSERT_TRUE(blank);
    for (int id = 0; id < iface::ChannelCount; ++id) {
        SCOPED_TRACE(id);
        iface::IChannel* ours = blank->GetChannel(id);
        iface::IChannel* host = fresh->GetChannel(id);
        EXPECT_EQ(ours->GetAlpha(), host->GetAlpha());
        EXPECT_EQ(ours->GetTextureString(), host->GetTextureString());
        if (id == iface::ChannelSketchup) continue;
        EXPECT_EQ(ours->GetDataType(), host->GetDataType());
        float r = -1, g = -1, b = -1, hostR = -2, hostG = -2, hostB = -2;
        ours->GetColor(&r, &g, &b);
        host->GetColor(&hostR, &hostG, &hostB);
        EXPECT_EQ(r, hostR);
        EXPECT_EQ(g, hostG);
        EXPECT_EQ(b, hostB);
    }
}

TEST_F(Records, ASnapshotCopiesWhatTheHostMaterialAnswers) {
    // Gives the host material a 4 x 2 picture with a texture size of 20 x 10, which the snapshot
    // must report.
    Eval("$m.texture = '" + PictureFile("brick.png", 4, 2) + "'; $m.texture.size = [20, 10]");
    auto source = Adapter();
    source->SetFloatParameter(iface::ParamSmooth, 30);
    source->SetBoolParameter(iface::ParamWeld, true);
    source->SetStringParameter(iface::ParamAlias, L"wall");
    reference_pointer<thea::theaThinMaterial> snapshot(new thea::theaThinMaterial(nullptr));
    snapshot->CopyFrom(source.get());
    wchar_t name[8];
    // A buffer length of 3 holds two characters and the terminator.
    snapshot->GetName(name, 3);
    EXPECT_STREQ(name, L"Br") << "cut to the buffer, terminated";
    EXPECT_FALSE(snapshot->IsDefault());
    EXPECT_EQ(snapshot->GetFloatParameter(iface::ParamSmooth), 30.f);
    EXPECT_TRUE(snapshot->GetBoolParameter(iface::ParamWeld));
    EXPECT_EQ(snapshot->GetStringParameter(iface::ParamAlias), L"wall");
    float w = 0, h = 0;
    snapshot->GetTextureSize(&w, &h);
    EXPECT_FLOAT_EQ(w, 20.f);
    EXPECT_FLOAT_EQ(h, 10.f);
    float r = 0, g = 0, b = 0;
    snapshot->GetChannel(iface::ChannelSketchup)->GetColor(&r, &g, &b);
    EXPECT_NEAR(g, 102 / 255.f, 1e-3);
    EXPECT_EQ(snapshot->GetChannel(iface::ChannelSketchup)->GetDataType(), 3) << "textured host material";
}

TEST_F(Records, OneSnapshotPerHostMaterialForAllModels) {
    reference_pointer<thea::theaModel> first(new thea::theaModel), second(new thea::theaModel);
    auto brick = HostMaterial("Brick");
    reference_pointer<orvelle::ruby::rubyMaterial> again(
        new orvelle::ruby::rubyMaterial(Eval("Sketchup.active_model.materials['Brick']"), nullptr, app_));
    first->GetOrCreateModelMat(brick.get(), false);
    second->GetOrCreateModelMat(again.get(), true);
    thea::MaterialSnapshotMap snapshots;
    first->CollectMaterials(snapshots, nullptr, false);
    // Two models and two adapters over the same host material, one back map and one front, share a
    // single snapshot.
    second->CollectMaterials(snapshots, nullptr, true);
    EXPECT_EQ(snapshots.Size(), 1u);
    // After collection, each bucket's material is the shared snapshot itself.
    EXPECT_EQ(first->Buckets(false)[0].material.get(), second->Buckets(true)[0].material.get());
    EXPECT_NE(dynamic_cast<thea::theaThinMaterial*>(first->Buckets(false)[0].material.get()), nullptr);
}

TEST_F(Records, TransformsChainPlacementsAndTellMirroring) {
    const thea::Frame shift{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
    const thea::Frame turn{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    // With no translation in turn, the composed frame takes turn's rotation and shift's
    // translation (1, 2, 3).
    const thea::Frame composed = thea::Compose(shift, turn);
    EXPECT_EQ(composed, (thea::Frame{0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}));
    const auto point = thea::Transform4x4(composed).TransformPoint(1, 0, 0);
    // (1, 0, 0) rotates to (0, 1, 0), then moves by (1, 2, 3) to (1, 3, 3).
    EXPECT_EQ(point, (std::array<float, 3>{1, 3, 3}));
    struct Case {
        thea::Frame frame;
        bool mirrored;
    } cases[] = {
        {thea::IdentityFrame, false},
        {turn, false},
        {{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, true},
        {{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0}, false},
        {{2, 0, 0, 5, 0, 3, 0, 5, 0, 0, -4, 5}, true},
    };
    // Mirroring follows the sign of the 3x3 part's determinant: one negated axis gives -1 and
    // mirrors, two give +1 and do not, and 2 · 3 · (-4) = -24 mirrors.
    for (const Case& c : cases) EXPECT_EQ(thea::IsMirroredFrame(c.frame), c.mirrored) << c.frame[0] << c.frame[10];
}

} // namespace
} // namespace upload_test
