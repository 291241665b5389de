/*
 * Fixture for the material-builder tests. The engine starts once per suite, and each test gets a
 * new scene holding one model, "Box", whose model, material and emittance paths are saved. Written
 * applies a material and keeps only the logged write calls, with those paths replaced by {M},
 * {Mat} and {E}, so expectations can be written without engine identifiers. Path performs the
 * reverse, so Bool, Real, Rgb and Text take paths with placeholders and read back the stored
 * values.
 */
#include "BuilderTestSupport.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "ResourceCollection.h"

namespace builder_test {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty `from` would be found at every position and never move forward.
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsWrite(const std::string& call) {
    // rfind with position 0 tests for a prefix. Only calls beginning with one of these three
    // prefixes count as writes.
    for (const char* kind : {"KSDK_ParseMessage(", "KSDK_Set", "KSDK_CopyAppearance("})
        if (call.rfind(kind, 0) == 0) return true;
    return false;
}

} // namespace

void BuilderTest::SetUpTestSuite() {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
}

void BuilderTest::SetUp() {
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    ASSERT_TRUE(engine.NewScene("Builder"));
    model_ = engine.AddModel("Box");
    ASSERT_GE(model_, 0);
    modelPath_ = orvelle::thea::EngineString(engine.GetModelIdentifier(model_));
    materialPath_ = orvelle::thea::EngineString(engine.GetModelMaterialIdentifier(model_));
    emittancePath_ = orvelle::thea::EngineString(engine.GetModelEmittanceIdentifier(model_));
    orvelle::ResourceCollection::Instance()->Clear();
}

std::vector<std::string> BuilderTest::Written(orvelle::thea::theaMaterial& material) {
    orvelle::testkit::StartLog();
    material.Apply(model_);
    return Calls();
}

std::vector<std::string> BuilderTest::Calls() {
    std::vector<std::string> written;
    for (std::string call : orvelle::testkit::LoggedCalls()) {
        if (!IsWrite(call)) continue;
        // The longer paths first: the model's own path begins both others.
        ReplaceAll(call, "\"" + materialPath_, "\"{Mat}");
        ReplaceAll(call, "\"" + emittancePath_, "\"{E}");
        ReplaceAll(call, "\"" + modelPath_, "\"{M}");
        written.push_back(call);
    }
    return written;
}

std::string BuilderTest::Path(const std::string& path) const {
    std::string out = path;
    // The placeholders contain none of one another, so the order does not matter here.
    ReplaceAll(out, "{Mat}", materialPath_);
    ReplaceAll(out, "{E}", emittancePath_);
    ReplaceAll(out, "{M}", modelPath_);
    return out;
}

bool BuilderTest::Bool(const std::string& path) const {
    bool value = false;
    EXPECT_TRUE(orvelle::thea::Engine().GetBooleanParameter(Path(path).c_str(), &value)) << path;
    return value;
}

float BuilderTest::Real(const std::string& path) const {
    // The -1 sentinel makes a failed read show up in the value as well as in the reported
    // expectation failure.
    float value = -1.f;
    EXPECT_TRUE(orvelle::thea::Engine().GetRealParameter(Path(path).c_str(), &value)) << path;
    return value;
}

std::vector<float> BuilderTest::Rgb(const std::string& path) const {
    float rgb[3] = {-1.f, -1.f, -1.f};
    EXPECT_TRUE(orvelle::thea::Engine().GetRGBParameter(Path(path).c_str(), rgb)) << path;
    return {rgb[0], rgb[1], rgb[2]};
}

std::string BuilderTest::Text(const std::string& path) const {
    return orvelle::thea::EngineString(orvelle::thea::Engine().GetStringParameter(Path(path).c_str()));
}

// `head` is taken by value, extended and returned, so the caller's vector is left as it was.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace builder_test
