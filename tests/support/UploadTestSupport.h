#pragma once
// Host materials from the host stand-in, a fresh engine scene per test, the engine's
// call log, the saved scene's models, and the log lines the extension reports.

#include "MaterialTestSupport.h"

#include "ITemplateMaterial.h"
#include "Transform4x4.h"

#include <string>
#include <vector>

namespace orvelle::testkit {

// One model of the engine's saved scene.
struct SceneModel {
    std::string name;
    int container = -1;
    bool isContainer = false;
    std::string prototype;
    std::vector<float> vertices, normals, map;
    std::vector<int> indices;
    std::vector<std::vector<float>> instances;
};

class UploadTest : public HostMaterialTest {
public:
    // Lines the extension reported during the test.
    static std::vector<std::string>& Reports();

protected:
    void SetUp() override;
    void TearDown() override;

    // A material adapter over a new host material of that name.
    reference_pointer<orvelle::ruby::rubyMaterial> HostMaterial(const std::string& name);
    std::vector<SceneModel> SavedModels();
    // The names of the saved scene's models, in their order.
    std::vector<std::string> SavedModelNames();
    const SceneModel* Model(const std::string& name);
    // Logged engine calls that contain the text.
    std::vector<std::string> CallsWith(const std::string& text);
    // The render operation's export entry points over the open host model, with a
    // render object of a new model context.
    bool ExportFlat(bool selectionOnly = false);
    bool ExportInstanced(bool selectionOnly = false);
    bool ExportLights();
    std::vector<SceneModel> models_;
};

std::vector<float> Floats(std::initializer_list<float> values);

} // namespace orvelle::testkit
