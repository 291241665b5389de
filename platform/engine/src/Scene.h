// The engine scene: models with flat mesh arrays, prototype containers and
// their instances, lights, cameras, and the settings tree (ray tracers,
// irradiance estimators, filters, scene globals). Objects are addressed by
// index ("./Models/#3"), never by name, so a "/" in a name cannot redirect a path.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LargeBlocks.h"
#include "NameIndex.h"
#include "Node.h"

namespace kt {

using IndexList = std::vector<int, ListAllocator<int>>;
using FloatList = std::vector<float, ListAllocator<float>>;

struct Mesh {
    FloatList vertices; // x y z per vertex
    FloatList normals;  // x y z per normal
    IndexList indices;  // 3 per triangle, 0-based
    FloatList uv;       // u v per vertex, or per triangle corner

    std::size_t VertexCount() const { return vertices.size() / 3; }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

struct SceneObject {
    std::unique_ptr<Node> node; // parameters and sub-objects; node->Name() is the object's name
    Frame GetFrame() const;
};

struct Model : SceneObject {
    int container = -1;       // index of the prototype container holding it, -1 at the root
    bool isContainer = false; // a prototype that instances refer to by name
    std::string prototype;    // set by KSDK_LinkModelPrototype
    std::vector<Frame> instances;
    Mesh mesh;
    int surfaceSource = -1; // shares that model's mesh
    std::string surfaceName, materialName, emittanceName;
};

using Light = SceneObject;
using Camera = SceneObject;

class Scene {
public:
    explicit Scene(std::string name);

    const std::string& Name() const { return sceneNode_->Name(); }
    bool SetName(const std::string& name);

    // The lists change through the calls below only, which keep their names indexed.
    const std::vector<std::unique_ptr<Model>>& Models() const { return models_; }
    const std::vector<std::unique_ptr<Light>>& Lights() const { return lights_; }
    const std::vector<std::unique_ptr<Camera>>& Cameras() const { return cameras_; }
    Node& Settings() { return *settings_; }
    Node& SceneNode() { return *sceneNode_; }

    Model* GetModel(int index) const;
    Light* GetLight(int index) const;
    Camera* GetCamera(int index) const;

    int AddModel(const std::string& name);
    int AddLight(const std::string& name);
    int AddCamera(const std::string& name);
    // Objects read from a file, under the names they were saved with.
    void AdoptModel(std::unique_ptr<Model> model);
    void AdoptLight(std::unique_ptr<Light> light);
    void AdoptCamera(std::unique_ptr<Camera> camera);
    bool RemoveModel(int index);
    bool RemoveLight(int index);
    bool RemoveCamera(int index);
    // Renames the model, unless another model holds the name (prototypes are linked by name).
    bool SetModelName(int index, const std::string& name);
    // Renames the light, camera or model whose node this is; false for any other node.
    bool RenameObject(const Node* node, const std::string& name);
    int FindModel(const std::string& name) const;
    int FindLight(const std::string& name) const;
    int FindCamera(const std::string& name) const;

    bool SetActiveContainer(int mode, const int* container);
    bool LinkPrototype(int model, const std::string& prototype);

    // Resolves "./..." to a node (parameter == empty) or to a node and a parameter name.
    Node* Resolve(const std::string& path, std::string* parameter) const;
    // path + "/" + command [+ " " + arguments], or a scene command ("Save <file>").
    bool Message(const std::string& message);

    int activeCamera = 0;
    std::string resolution = "500x500";

private:
    Node* ResolveObject(const std::vector<std::string>& segments, std::size_t& next) const;
    bool GenerateSun();

    std::vector<std::unique_ptr<Model>> models_;
    std::vector<std::unique_ptr<Light>> lights_;
    std::vector<std::unique_ptr<Camera>> cameras_;
    NameIndex modelNames_, lightNames_, cameraNames_;
    std::unique_ptr<Node> settings_;  // children "Ray Tracers", "Irradiance Estimators", "Filters"
    std::unique_ptr<Node> sceneNode_; // "./Scenes/<name>"
    int insideContainer_ = -1;
    bool nextIsContainer_ = false;
};

std::string IdentifierOf(const char* list, int index);

} // namespace kt
