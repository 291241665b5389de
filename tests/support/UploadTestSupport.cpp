/*
 * Drives an export through the render operation and reads back what the engine saved. SetUp starts
 * the engine, opens a new scene, clears the shared report list and routes the extension's unbound
 * reports into it; TearDown unhooks that route. Each Export helper builds a context, takes its
 * render and wraps it in a single-render operation, then calls one export entry point over the
 * active host model. SavedModels has the engine save its scene to an XML file and parses each
 * Model element into a SceneModel, which Model and SavedModelNames then search or list.
 */
#include "UploadTestSupport.h"

#include "Context.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "GuiEntry.h"
#include "Render.h"
#include "RenderOperation.h"
#include "rubyMaterial.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace orvelle::testkit {

namespace {

// Runs one entry point of a single-image operation made over a new context of the
// open model.
template <class Entry>
bool WithOperation(orvelle::OrvelleApp* app, Entry entry) {
    // Each call builds its own context over the active model rather than keeping one in the
    // fixture.
    const reference_pointer<orvelle::Context> context(new orvelle::Context(app, Eval("Sketchup.active_model"), 7, app));
    auto* render = dynamic_cast<orvelle::Render*>(context->GetRender());
    // EXPECT_NE records a failure but does not end the test, so the return below is what keeps a
    // null render from being used.
    EXPECT_NE(render, nullptr);
    if (!render) return false;
    // The lambdas take a LegacyRenderOperation reference, so this one operation serves every
    // export helper.
    const reference_pointer<orvelle::LegacySingleRender> operation(
        new orvelle::LegacySingleRender(render->Builder(), false, 0, 1, render->Owner()));
    // The bool the entry returns becomes the helper's result.
    return entry(*operation, Eval("Sketchup.active_model"));
}

// Installed by SetUp as the unbound report hook: each reported text is copied into a string and
// appended to the shared list.
void Collect(const char* text) {
    UploadTest::Reports().emplace_back(text);
}

// The leading space stops a name from matching the end of a longer one: " Container=" does not
// match inside " IsContainer=". An absent attribute gives an empty string.
std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    if (std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\""))) return m[1];
    return {};
}

// Reads whitespace-separated values from the first <tag>…</tag> in the block and stops at the
// first token that fails to parse. For example <Indices>0 1 2</Indices> gives {0, 1, 2}. A missing
// tag gives an empty vector.
template <class T>
std::vector<T> Numbers(const std::string& block, const std::string& tag) {
    std::vector<T> values;
    std::smatch m;
    if (!std::regex_search(block, m, std::regex("<" + tag + ">([^<]*)</" + tag + ">"))) return values;
    std::istringstream in(m[1].str());
    for (T v; in >> v;) values.push_back(v);
    return values;
}

} // namespace

// A function-local static, so the list survives from one test to the next and is shared by all of
// them.
std::vector<std::string>& UploadTest::Reports() {
    static std::vector<std::string> reports;
    return reports;
}

// An ASSERT failure here ends SetUp, and the test body is then skipped.
void UploadTest::SetUp() {
    HostMaterialTest::SetUp();
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(orvelle::thea::Engine().NewScene("Upload"));
    // Drops lines kept from an earlier test, since the static list outlives each test.
    Reports().clear();
    orvelle::SetUnboundReport(&Collect);
    StartLog();
}

bool UploadTest::ExportFlat(bool selectionOnly) {
    return WithOperation(
        app_, [&](orvelle::LegacyRenderOperation& op, VALUE model) { return op.ExportFlat(model, selectionOnly); });
}

bool UploadTest::ExportInstanced(bool selectionOnly) {
    return WithOperation(app_, [&](orvelle::LegacyRenderOperation& op, VALUE model) {
        return op.ExportInstanced(model, selectionOnly);
    });
}

bool UploadTest::ExportLights() {
    return WithOperation(app_, [](orvelle::LegacyRenderOperation& op, VALUE model) { return op.ExportLights(model); });
}

// This only unhooks the report. The lines stay in Reports until the next SetUp clears them.
void UploadTest::TearDown() {
    orvelle::SetUnboundReport(nullptr);
}

// The snippet returns the model's material of that name, or adds one when it is missing, so a
// repeated name reuses the same host material.
reference_pointer<orvelle::ruby::rubyMaterial> UploadTest::HostMaterial(const std::string& name) {
    return new orvelle::ruby::rubyMaterial(
        Eval("m = Sketchup.active_model.materials; m['" + name + "'] || m.add('" + name + "')"), nullptr, app_);
}

std::vector<std::string> UploadTest::SavedModelNames() {
    std::vector<std::string> names;
    for (const SceneModel& m : SavedModels()) names.push_back(m.name);
    return names;
}

// Every call saves the engine's current scene again and parses the file fresh.
std::vector<SceneModel> UploadTest::SavedModels() {
    const std::string file = TestPath("scene.xml");
    EXPECT_TRUE(orvelle::thea::Engine().ParseMessage(("Save " + file).c_str()));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    const std::string xml = text.str();
    std::vector<SceneModel> models;
    // The lazy match ends each block at its first closing tag, so consecutive Model elements stay
    // separate. [\s\S] lets a block span line breaks.
    const std::regex modelBlock("<Model [^>]*>[\\s\\S]*?</Model>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), modelBlock); it != std::sregex_iterator(); ++it) {
        const std::string block = it->str();
        // The attribute reads below see only the opening tag, not the attributes of nested
        // elements.
        const std::string head = block.substr(0, block.find('>'));
        SceneModel model;
        std::smatch name;
        // The two alternatives cover Type before Name and Name before Type. The name lands in
        // group 1 or group 2, depending on which alternative matched.
        std::regex_search(block, name,
                          std::regex("Type=\"Model\" Name=\"([^\"]*)\"|Name=\"([^\"]*)\" [^>]*Type=\"Model\""));
        model.name = name[1].matched ? name[1].str() : name[2].str();
        // Every saved Model needs a Container attribute: without it Attribute returns an empty
        // string and std::stoi throws.
        model.container = std::stoi(Attribute(head, "Container"));
        model.isContainer = Attribute(head, "IsContainer") == "1";
        model.prototype = Attribute(head, "Prototype");
        model.vertices = Numbers<float>(block, "Vertices");
        model.normals = Numbers<float>(block, "Normals");
        model.indices = Numbers<int>(block, "Indices");
        model.map = Numbers<float>(block, "Map");
        // Each Instance's Frame attribute becomes one vector of floats, in document order.
        const std::regex instance("<Instance Frame=\"([^\"]*)\"");
        for (auto i = std::sregex_iterator(block.begin(), block.end(), instance); i != std::sregex_iterator(); ++i) {
            std::istringstream in((*i)[1].str());
            std::vector<float> frame;
            for (float v; in >> v;) frame.push_back(v);
            model.instances.push_back(frame);
        }
        models.push_back(model);
    }
    return models;
}

// The returned pointer is into models_, which the next call replaces, so it is only good until
// then. The first model with the name wins, and no match gives null.
const SceneModel* UploadTest::Model(const std::string& name) {
    models_ = SavedModels();
    for (const SceneModel& model : models_)
        if (model.name == name) return &model;
    return nullptr;
}

// Keeps, in log order, every logged call that contains the text as a substring.
std::vector<std::string> UploadTest::CallsWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& call : LoggedCalls())
        if (call.find(text) != std::string::npos) found.push_back(call);
    return found;
}

// Lets a braced list be passed where a std::vector<float> is expected, such as in a comparison
// with SceneModel::vertices.
std::vector<float> Floats(std::initializer_list<float> values) {
    return values;
}

} // namespace orvelle::testkit
