/*
 * Keeps a scene's models, lights and cameras, each list owning its objects and paired with a name
 * index that maps a name to its first holder. A settings tree and the scene's own node are built
 * with the scene. Paths such as "./Lights/#3/..." are split into segments and resolved to a node,
 * and Message runs a command on the node a path names. Adding appends and registers the name;
 * removing or renaming rebuilds the whole index. Removing a model also removes the models inside
 * it, and the container and surface indices that models hold are renumbered.
 */
#include "Scene.h"

#include <algorithm>

namespace kt {
namespace {

// The result is dereferenced unchecked, so every kind name passed here must be one the schema
// knows.
const KindSpec& Kind(const char* name) {
    return *Schema::Find(name);
}

// "./Models/#2" gives ".", "Models", "#2"; empty segments are kept, so "a//b" gives "a", "", "b"
// and a trailing slash gives a trailing "".
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

// "#12" -> 12; anything else -> -1.
int IndexSegment(const std::string& segment) {
    // "#" alone and any non-digit are refused; "#007" gives 7.
    if (segment.size() < 2 || segment.size() > 10 || segment[0] != '#') return -1;
    long value = 0;
    for (std::size_t i = 1; i < segment.size(); ++i) {
        if (segment[i] < '0' || segment[i] > '9') return -1;
        value = value * 10 + (segment[i] - '0');
    }
    return value > 0x7fffffff ? -1 : static_cast<int>(value);
}

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index) {
    // Any index outside the list, the -1 from IndexSegment included, gives null.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index].get() : nullptr;
}

template <class T>
int Append(std::vector<std::unique_ptr<T>>& list, NameIndex& names, std::unique_ptr<T> object) {
    // The new object's index is its position at the end, returned so the caller can refer to it.
    const int index = static_cast<int>(list.size());
    names.Add(object->node->Name(), index);
    list.push_back(std::move(object));
    return index;
}

// After a removal or a rename the first holder of a name may have changed.
template <class T>
void IndexAgain(const std::vector<std::unique_ptr<T>>& list, NameIndex& names) {
    names.Clear();
    for (std::size_t i = 0; i < list.size(); ++i) names.Add(list[i]->node->Name(), static_cast<int>(i));
}

template <class T>
bool Remove(std::vector<std::unique_ptr<T>>& list, NameIndex& names, int index) {
    // Later objects move down by one; only the name index is rebuilt.
    if (!At(list, index)) return false;
    list.erase(list.begin() + index);
    IndexAgain(list, names);
    return true;
}

template <class T>
bool Rename(const std::vector<std::unique_ptr<T>>& list, NameIndex& names, const Node* node, const std::string& name) {
    // Matches by node pointer and renames without checking whether the name is already taken;
    // false when the node is not in this list.
    for (const auto& object : list)
        if (object->node.get() == node) {
            object->node->SetName(name);
            IndexAgain(list, names);
            return true;
        }
    return false;
}

} // namespace

Frame SceneObject::GetFrame() const {
    const Value* v = node->Param("Frame");
    // A model without a Frame parameter sits at the identity frame.
    return v ? std::get<Frame>(v->data) : IdentityFrame();
}

std::string IdentifierOf(const char* list, int index) {
    // ("Lights", 3) gives "./Lights/#3", the form ResolveObject reads.
    return std::string("./") + list + "/#" + std::to_string(index);
}

Scene::Scene(std::string name) {
    // The settings tree starts with one ray tracer, two irradiance estimators and an empty filter
    // list.
    settings_ = std::make_unique<Node>(".", Kind("Settings"));
    Node* tracers = settings_->AddChild("Ray Tracers", Kind("Ray Tracers"));
    tracers->AddChild("Standard Ray Tracer", Kind("Standard Ray Tracer"));
    Node* estimators = settings_->AddChild("Irradiance Estimators", Kind("Irradiance Estimators"));
    estimators->AddChild("Density Estimation", Kind("Density Estimation"));
    estimators->AddChild("Diffuse Interreflection", Kind("Diffuse Interreflection"));
    settings_->AddChild("Filters", Kind("Filters"));
    sceneNode_ = std::make_unique<Node>(std::move(name), Kind("Scene"));
}

bool Scene::SetName(const std::string& name) {
    // The name is one path segment of "./Scenes/<name>".
    if (name.empty() || name.find('/') != std::string::npos) return false;
    sceneNode_->SetName(name);
    return true;
}

Model* Scene::GetModel(int index) const {
    return At(models_, index);
}
Light* Scene::GetLight(int index) const {
    return At(lights_, index);
}
Camera* Scene::GetCamera(int index) const {
    return At(cameras_, index);
}

int Scene::FindModel(const std::string& name) const {
    return modelNames_.Find(name);
}
int Scene::FindLight(const std::string& name) const {
    return lightNames_.Find(name);
}
int Scene::FindCamera(const std::string& name) const {
    return cameraNames_.Find(name);
}

int Scene::AddModel(const std::string& name) {
    if (name.empty()) return -1;
    auto model = std::make_unique<Model>();
    model->node = std::make_unique<Node>(modelNames_.Unused(name), Kind("Model"));
    // The model lands in the active container and becomes a container itself only if
    // SetActiveContainer asked for that; the flag is cleared, so it applies to one model.
    model->container = insideContainer_;
    model->isContainer = nextIsContainer_;
    nextIsContainer_ = false;
    return Append(models_, modelNames_, std::move(model));
}

int Scene::AddLight(const std::string& name) {
    if (name.empty()) return -1;
    auto light = std::make_unique<Light>();
    light->node = std::make_unique<Node>(lightNames_.Unused(name), Kind("Light"));
    return Append(lights_, lightNames_, std::move(light));
}

int Scene::AddCamera(const std::string& name) {
    if (name.empty()) return -1;
    auto camera = std::make_unique<Camera>();
    camera->node = std::make_unique<Node>(cameraNames_.Unused(name), Kind("Pinhole Camera"));
    return Append(cameras_, cameraNames_, std::move(camera));
}

void Scene::AdoptModel(std::unique_ptr<Model> model) {
    Append(models_, modelNames_, std::move(model));
}
void Scene::AdoptLight(std::unique_ptr<Light> light) {
    Append(lights_, lightNames_, std::move(light));
}
void Scene::AdoptCamera(std::unique_ptr<Camera> camera) {
    Append(cameras_, cameraNames_, std::move(camera));
}

bool Scene::RemoveLight(int index) {
    return Remove(lights_, lightNames_, index);
}
bool Scene::RemoveCamera(int index) {
    return Remove(cameras_, cameraNames_, index);
}

bool Scene::SetModelName(int index, const std::string& name) {
    if (!GetModel(index)) return false;
    const int other = FindModel(name);
    // A name held by another model is refused, while renaming a model to its own name is allowed.
    if (other >= 0 && other != index) return false;
    return Rename(models_, modelNames_, models_[index]->node.get(), name);
}

bool Scene::RenameObject(const Node* node, const std::string& name) {
    // Lights are tried first, then cameras, then models, stopping at the first list that holds the
    // node.
    return Rename(lights_, lightNames_, node, name) || Rename(cameras_, cameraNames_, node, name) ||
           Rename(models_, modelNames_, node, name);
}

bool Scene::RemoveModel(int index) {
    if (!GetModel(index)) return false;
    // Contents of a removed container go with it; later indices shift down.
    std::vector<int> removed{index};
    // One forward pass over a list that grows as it goes: a model is gathered when its container
    // was already gathered, so contents nested several levels deep are all caught as long as each
    // model comes after its container.
    for (std::size_t i = 0; i < models_.size(); ++i)
        if (std::find(removed.begin(), removed.end(), models_[i]->container) != removed.end())
            removed.push_back(static_cast<int>(i));
    std::sort(removed.begin(), removed.end());
    // Sorted and without duplicates, as the binary searches below require.
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    auto newIndex = [&](int old) {
        // With removed {1, 3}: 3 gives -1, 4 gives 4 - 2 = 2, 2 gives 1, and -1 stays -1.
        if (old < 0) return old;
        if (std::binary_search(removed.begin(), removed.end(), old)) return -1;
        return old - static_cast<int>(std::lower_bound(removed.begin(), removed.end(), old) - removed.begin());
    };
    std::vector<std::unique_ptr<Model>> kept;
    for (std::size_t i = 0; i < models_.size(); ++i) {
        if (std::binary_search(removed.begin(), removed.end(), static_cast<int>(i))) continue;
        models_[i]->container = newIndex(models_[i]->container);
        // A surface source that was removed becomes -1, like a removed container.
        models_[i]->surfaceSource = newIndex(models_[i]->surfaceSource);
        kept.push_back(std::move(models_[i]));
    }
    models_ = std::move(kept);
    IndexAgain(models_, modelNames_);
    // If the active container was removed, new models no longer go into any container.
    insideContainer_ = newIndex(insideContainer_);
    return true;
}

bool Scene::SetActiveContainer(int mode, const int* container) {
    // Mode 0 leaves any container. Mode 1 without an index marks the next added model as a
    // container; with one, it enters that model, which must already be a container.
    if (mode == 0) {
        insideContainer_ = -1;
        nextIsContainer_ = false;
        return true;
    }
    if (mode != 1) return false;
    if (!container) {
        nextIsContainer_ = true;
        return true;
    }
    Model* target = GetModel(container[0]);
    if (!target || !target->isContainer) return false;
    insideContainer_ = container[0];
    return true;
}

bool Scene::LinkPrototype(int index, const std::string& prototype) {
    Model* model = GetModel(index);
    int found = FindModel(prototype);
    if (!model || found < 0 || !models_[found]->isContainer || found == index) return false;
    // The prototype is kept by name, not index, so index shifts from later removals leave the link
    // intact; it must be a container other than the model itself.
    model->prototype = prototype;
    return true;
}

Node* Scene::ResolveObject(const std::vector<std::string>& s, std::size_t& next) const {
    // Sets next to the first segment after the object: "./Models/#2/x" gives model 2's node with
    // next 3.
    if (s.size() < 2 || s[0] != ".") return nullptr;
    const std::string& list = s[1];
    if (list == "Models" || list == "Lights" || list == "Cameras") {
        if (s.size() < 3) return nullptr;
        int index = IndexSegment(s[2]);
        SceneObject* object = list == "Models"   ? static_cast<SceneObject*>(GetModel(index))
                              : list == "Lights" ? GetLight(index)
                                                 : GetCamera(index);
        next = 3;
        return object ? object->node.get() : nullptr;
    }
    if (list == "Scenes") {
        next = 3;
        return s.size() >= 3 && s[2] == Name() ? sceneNode_.get() : nullptr;
    }
    // Any other second segment starts at the settings root with next 1, so the list name itself,
    // such as "Filters", is the first segment walked.
    next = 1;
    return settings_.get();
}

Node* Scene::Resolve(const std::string& path, std::string* parameter) const {
    std::vector<std::string> s = Split(path);
    std::size_t next = 0;
    Node* start = ResolveObject(s, next);
    if (!start) return nullptr;
    if (!parameter) return start->Walk(s, next, s.size());
    if (s.size() <= next) return nullptr;
    *parameter = s.back();
    return start->Walk(s, next, s.size() - 1);
}

bool Scene::GenerateSun() {
    int index = FindLight("sun");
    // An existing "sun" light is reused; otherwise one is added, and the non-empty name means
    // AddLight never returns -1 here.
    if (index < 0) index = AddLight("sun");
    Node& sun = *lights_[index]->node;
    if (Node* emittance = sun.Child("Null Emittance")) emittance->Command("Set Omni Light");
    return sun.SetParam("Radius", Value::Real(1.0));
}

bool Scene::Message(const std::string& message) {
    // Paths may hold blanks, so the command starts after the last "/" that ends
    // a path the scene knows.
    for (std::size_t slash = message.rfind('/'); slash != std::string::npos && slash > 0;
         slash = message.rfind('/', slash - 1)) {
        // The first prefix tried is the longest, so the longest path the scene can resolve wins;
        // unresolved prefixes are skipped, and an empty prefix is never tried.
        Node* node = Resolve(message.substr(0, slash), nullptr);
        if (!node) continue;
        std::string command = message.substr(slash + 1);
        // GenerateSun on the scene node is run by the scene itself, and only once the schema lists
        // the command for that node's kind.
        if (node == sceneNode_.get() && command.starts_with("GenerateSun "))
            return Schema::HasCommand(node->Kind(), command) && GenerateSun();
        return node->Command(command);
    }
    return false;
}

} // namespace kt
