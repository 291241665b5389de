// The engine's exported C functions: each logs itself, honours an injected
// failure, takes the engine lock and hands the work to the scene objects.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "CallLog.h"
#include "Engine.h"
#include "EngineLog.h"
#include "KerkytheaEchoTest.h"
#include "LargeBlocks.h"
#include "SceneFile.h"

using namespace kt;

namespace {

// Copies text into a malloc'd, NUL-terminated buffer that the host owns and gives back through
// KSDK_Free, which calls std::free. If malloc fails, the copy is skipped and null is returned, so
// string-returning exports can answer null for this reason too.
char* Dup(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

Engine& E() {
    return Engine::Instance();
}
Scene& S() {
    // Dereferences the engine's current scene. Exports that replace it (Shutdown, NewScene,
    // OpenScene) do so under the engine lock, so each S() call made under ENTER sees one scene for
    // the whole export.
    return *Engine::Instance().scene;
}

// Logs the call with its arguments first. When CallLog::Enter answers true (an injected failure),
// the export returns `fail` before any lock is taken. Otherwise engineLock holds the engine mutex
// until the export returns. Exports that must not block on a running render call Enter by hand
// instead.
#define ENTER(fail, ...)                                                 \
    if (CallLog::Instance().Enter(__func__, ##__VA_ARGS__)) return fail; \
    std::lock_guard engineLock(E().mutex)

// Resolve splits the path into the node that owns the parameter and the parameter's own name in
// key. A null path, an unresolved node or a SetParam refusal all come back as false.
bool SetParameter(const char* path, const Value& value) {
    if (!path) return false;
    std::string key;
    Node* node = S().Resolve(path, &key);
    return node && node->SetParam(key, value);
}

const Value* GetParameter(const char* path) {
    if (!path) return nullptr;
    std::string key;
    Node* node = S().Resolve(path, &key);
    return node ? node->Param(key) : nullptr;
}

// Reads the parameter only when its stored type matches `type`, so std::get<T> is reached only for
// the alternative that the type tag names. A type mismatch answers false and leaves *out as it
// was.
template <class T>
bool GetTyped(const char* path, ValueType type, T* out) {
    const Value* v = GetParameter(path);
    if (!v || !out || v->type != type) return false;
    *out = std::get<T>(v->data);
    return true;
}

char* ObjectName(SceneObject* object) {
    return object ? Dup(object->node->Name()) : nullptr;
}

char* Identifier(SceneObject* object, const char* list, int index, const char* child = nullptr) {
    // The nullIdentifiers test switch makes every identifier export answer null, as though the
    // identifier could not be made.
    if (!object || CallLog::Instance().nullIdentifiers) return nullptr;
    std::string id = IdentifierOf(list, index);
    // A child name is appended after a slash to the object's identifier, giving the path of that
    // sub-object. Without a child, the object's own identifier is returned.
    if (child) id += std::string("/") + child;
    return Dup(id);
}

bool GetFrame(SceneObject* object, float frame[12]) {
    if (!object || !frame) return false;
    Frame f = object->GetFrame();
    // Copies the whole Frame into the caller's 12-float array. The object's frame is read through
    // GetFrame rather than from its node parameter.
    std::memcpy(frame, f.data(), sizeof f);
    return true;
}

bool SetFrame(SceneObject* object, const float frame[12]) {
    if (!object || !frame) return false;
    Frame f;
    std::memcpy(f.data(), frame, sizeof f);
    // The frame is written as the node's "Frame" parameter, so SetParam decides whether it is
    // accepted, and the result is passed back.
    return object->node->SetParam("Frame", Value::Transform(f));
}

template <class T>
bool Remove(std::vector<std::unique_ptr<T>>& list, int index) {
    // Bounds are checked before erase. Removal shifts every later entry down one: removing index 1
    // of three makes the old index 2 become index 1.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    list.erase(list.begin() + index);
    return true;
}

// The model's mesh, made a triangular mesh first.
Mesh* MeshOf(int model) {
    // Answers null unless the model exists and its Surface child's kind reads "Triangular Mesh".
    // The comparison goes through std::string, so it compares text rather than pointers.
    Model* m = S().GetModel(model);
    if (!m || m->node->Child("Surface")->Kind().kind != std::string("Triangular Mesh")) return nullptr;
    return &m->mesh;
}

bool ValidIndex(long i, std::size_t count) {
    // Takes a long so that both int and size values fit. A negative index is rejected before the
    // cast, so -1 cannot wrap to a huge size_t and pass.
    return i >= 0 && static_cast<std::size_t>(i) < count;
}

bool SetTriple(FloatList& list, int i, float x, float y, float z) {
    // Lists hold x, y, z flat, so the triple count is size / 3. Index 2 writes elements 6, 7 and
    // 8.
    if (!ValidIndex(i, list.size() / 3)) return false;
    float* p = &list[static_cast<std::size_t>(i) * 3];
    p[0] = x, p[1] = y, p[2] = z;
    return true;
}

bool SetList(int model, int count, const float* xyz, bool normals) {
    Mesh* mesh = MeshOf(model);
    // count is the number of triples. A count of 0 with a null pointer empties the list, while a
    // positive count needs data.
    if (!mesh || count < 0 || (count > 0 && !xyz)) return false;
    auto& list = normals ? mesh->normals : mesh->vertices;
    // Replaces the whole list with count * 3 floats. Indices already in the mesh are not
    // re-checked against the new vertex count here.
    list.assign(xyz, xyz + static_cast<std::size_t>(count) * 3);
    return true;
}

// Copies `count` indices to `to`; false when any is negative or not below `limit`.
// The loop has no branch, so it is made a vector loop that runs as fast as a copy.
bool CopyIndicesBelow(const int* from, std::size_t count, unsigned limit, int* to) {
    unsigned bad = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A negative index, cast to unsigned, becomes a very large value, so it fails the same
        // test as an index past the end. For example, -1 is never below a vertex count of 10,
        // while 9 is.
        bad |= static_cast<unsigned>(from[i]) >= limit;
        to[i] = from[i];
    }
    return bad == 0;
}

MaterialLibrary* Library(int index) {
    auto& libs = E().libraries;
    // Library indices are positions in the engine's list, so they shift when an earlier library is
    // removed.
    return ValidIndex(index, libs.size()) ? libs[index].get() : nullptr;
}

Model* LibraryModel(int library, int material) {
    MaterialLibrary* lib = Library(library);
    // Both indices are range-checked. A Find result of -1 therefore becomes a null model here.
    return lib && ValidIndex(material, lib->models.size()) ? lib->models[material].get() : nullptr;
}

// What went wrong inside an export (an allocation, a thread that could not
// start) goes to the engine's log; the export then answers its failure value,
// so nothing is thrown into the host.
void Caught(const char* function) noexcept {
    // Must be called from inside a catch handler: `throw;` rethrows the exception now being
    // handled so its message can be read. The outer try swallows any failure in building or
    // writing the log line, which keeps the function noexcept.
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            EngineLog::Instance().Write(std::string(function) + " failed: " + e.what());
        } catch (...) {
            EngineLog::Instance().Write(std::string(function) + " failed");
        }
    } catch (...) {
        // Not even the log line could be made: the failure value says enough.
    }
}

} // namespace

/* Start and scenes */
bool KSDK_Init(const char* initFile, const char* token) try {
    // The engine lock is held for the whole start-up, including plug-in handling.
    ENTER(false, initFile, token);
    // The token must be exactly KSDK_TOKEN_PREFIX followed by KSDK_VERSION in decimal. Any other
    // token, or a null one, fails before the init file is read.
    std::string expected = KSDK_TOKEN_PREFIX + std::to_string(KSDK_VERSION);
    if (!initFile || !token || expected != token || !E().ReadInitFile(initFile)) return false;
    E().Plugins();
    // Assigns and answers true in one step. The engine is marked initialised only after the init
    // file was read and Plugins was called.
    return E().initialised = true;
} catch (...) {
    Caught(__func__);
    return false;
}
void KSDK_Shutdown(void) try {
    // Enter is called by hand rather than through ENTER, so no engine lock is held while the
    // render is stopped and joined. A render callback that calls back into an export can therefore
    // finish.
    if (CallLog::Instance().Enter(__func__)) return;
    E().renderer.Stop();
    E().renderer.Join();
    // The lock is taken only after the render threads have ended. From here on, no render can be
    // using the libraries or the scene being replaced.
    std::lock_guard lock(E().mutex);
    E().libraries.clear();
    // The scene is replaced with a fresh one under the default name rather than left empty, so S()
    // still has a scene to dereference after shutdown.
    E().scene = std::make_unique<Scene>(E().defaultSceneName);
    E().ReleasePlugins();
    E().initialised = false;
} catch (...) {
    Caught(__func__);
}
int KSDK_GetVersion(void) try {
    ENTER(-1);
    return KSDK_VERSION;
} catch (...) {
    Caught(__func__);
    return -1;
}
void KSDK_Free(void* engineString) try {
    if (CallLog::Instance().Enter(__func__, engineString)) return;
    // Meant for strings made by Dup, which come from malloc, so std::free matches them.
    std::free(engineString);
} catch (...) {
    Caught(__func__);
}
bool KSDK_CleanUp(void) try {
    ENTER(false);
    // Shared meshes whose source is gone fall back to their own (empty) mesh.
    for (auto& m : S().Models())
        if (m->surfaceSource >= static_cast<int>(S().Models().size())) m->surfaceSource = -1;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_NewScene(const char* sceneName) try {
    ENTER(false, sceneName);
    // Scene replacement is refused while a render is running, because the render uses the current
    // scene.
    if (E().renderer.IsRendering() || !sceneName) return false;
    auto scene = std::make_unique<Scene>("Default");
    // The new scene is named before it takes the current scene's place. If SetName refuses the
    // name, the current scene stays as it was.
    if (!scene->SetName(sceneName)) return false;
    E().scene = std::move(scene);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_OpenScene(const char* sceneFile) try {
    ENTER(false, sceneFile);
    if (E().renderer.IsRendering() || !sceneFile) return false;
    auto scene = SceneFile::Load(sceneFile);
    // A failed load leaves the current scene in place.
    if (!scene) return false;
    E().scene = std::move(scene);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_OpenRenderSettings(const char* settingsFile) try {
    ENTER(false, settingsFile);
    std::string why;
    // Settings are loaded into the current scene. `why` collects a reason only on failure.
    if (settingsFile && SceneFile::LoadRenderSettings(S(), settingsFile, &why)) return true;
    // Told as the engine's status, as a render that could not start is, with the reason where there is one.
    E().renderer.Tell(why.empty() ? "Render settings not read" : "Render settings not read: " + why);
    return false;
} catch (...) {
    Caught(__func__);
    return false;
}

/* Rendering */
bool KSDK_SetRenderPriority(int priority) try {
    ENTER(false, priority);
    // Only -3 to 3 are accepted. The value is stored and passed on when a render starts.
    if (priority < -3 || priority > 3) return false;
    E().priority = priority;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetDistributedRendering(int threads, int servers, int port, int mode, int blockSize) try {
    ENTER(false, threads, servers, port, mode, blockSize);
    // Only 1 to 256 render threads are accepted. The count is used by the next StartRendering.
    if (threads < 1 || threads > 256) return false;
    E().threads = threads;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
static bool Activate(int camera, const char* resolution) {
    int w = 0, h = 0;
    char extra;
    // The format must match exactly two numbers: "800x600" gives 2 and is accepted, "800x600px"
    // gives 3 because %c takes the trailing 'p', and "800" gives 1. Width and height must each be
    // 1 to 16384.
    if (!S().GetCamera(camera) || !resolution || std::sscanf(resolution, "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 ||
        h <= 0 || w > 16384 || h > 16384)
        return false;
    // The camera index and the resolution text are stored on the scene, and the same text is
    // written to the camera's Resolution parameter. Whether that write was accepted is the answer.
    S().activeCamera = camera;
    S().resolution = resolution;
    return S().GetCamera(camera)->node->SetParam("Resolution", Value::String(resolution));
}
bool KSDK_SetActiveCamera(const char* cameraName, const char* resolution) try {
    ENTER(false, cameraName, resolution);
    // FindCamera's result goes straight to Activate, which refuses it when GetCamera finds no
    // camera at that index.
    return cameraName && Activate(S().FindCamera(cameraName), resolution);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetActiveNthCamera(int camera, const char* resolution) try {
    ENTER(false, camera, resolution);
    return Activate(camera, resolution);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_StartRendering(KSDK_RenderCallback onFinished, void* user, int flags) try {
    ENTER(false, reinterpret_cast<void*>(onFinished), user, flags);
    // The neverStart test switch reports a successful start while no render is begun.
    if (CallLog::Instance().neverStart) return true;
    // The render gets the scene, the stored thread count and priority, the callback with its user
    // pointer, and the engine log, where it can record problems.
    return E().renderer.Start(S(), E().threads, E().priority, onFinished, user, E().Plugins(), &EngineLog::Instance());
} catch (...) {
    Caught(__func__);
    return false;
}
float KSDK_GetProgress(char* text, int length) try {
    // Enter is called by hand, so progress can be read without the engine lock while a render
    // runs.
    if (CallLog::Instance().Enter(__func__, ArrayArg{text, length})) return 0.0f;
    std::string status;
    float progress = E().renderer.Progress(status);
    if (text && length > 0) {
        // At most length - 1 characters are copied, and the text is always NUL-terminated. For
        // example, with length 5 and status "Rendering", the caller receives "Rend".
        std::size_t n = std::min(status.size(), static_cast<std::size_t>(length - 1));
        std::memcpy(text, status.data(), n);
        text[n] = '\0';
    }
    return progress;
} catch (...) {
    Caught(__func__);
    return 0.0f;
}
bool KSDK_IsRendering(void) try {
    if (CallLog::Instance().Enter(__func__)) return false;
    return E().renderer.IsRendering();
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_StopRendering(void) try {
    if (CallLog::Instance().Enter(__func__)) return false;
    return E().renderer.Stop(); // without the engine lock: the callback may call back in
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_PauseRendering(void) try {
    if (CallLog::Instance().Enter(__func__)) return false;
    // Like Stop, Pause and Continue do not take the engine lock.
    return E().renderer.Pause();
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_ContinueRendering(void) try {
    if (CallLog::Instance().Enter(__func__)) return false;
    return E().renderer.Continue();
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_ShowImage(void) try {
    ENTER(false);
    int w, h;
    float* pixels;
    return E().renderer.Image(w, h, pixels); // no window of its own: answers whether there is an image
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SaveImage(const char* imageFile) try {
    ENTER(false, imageFile);
    return imageFile && E().renderer.SaveImage(imageFile);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetImage(int* width, int* height, float** pixels, float* intensityScale) try {
    ENTER(false, width, height, pixels, intensityScale);
    int w, h;
    float* p;
    // The outputs are written only when every pointer is present and the renderer has an image, so
    // a false answer leaves them untouched.
    if (!width || !height || !pixels || !E().renderer.Image(w, h, p)) return false;
    *width = w, *height = h, *pixels = p;
    // The scale is optional and is always 1 here.
    if (intensityScale) *intensityScale = 1.0f;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetBitmap(int* width, int* height, unsigned char** pixels) try {
    ENTER(false, width, height, pixels);
    // One buffer is shared by every call, so a returned pointer stays usable only until the next
    // GetBitmap call resizes the buffer. Calls are serialised by the engine lock.
    static std::vector<unsigned char> bitmap;
    int w, h;
    float* p;
    if (!width || !height || !pixels || !E().renderer.Image(w, h, p)) return false;
    // Three bytes per pixel, read from w * h * 3 floats of the image.
    bitmap.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < bitmap.size(); ++i)
        bitmap[i] = static_cast<unsigned char>(p[i] > 1 ? 255 : p[i] > 0 ? p[i] * 255 + 0.5f : 0);
    *width = w, *height = h, *pixels = bitmap.data();
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}

/* Parameters */
bool KSDK_SetRealParameter(const char* path, float value) try {
    ENTER(false, path, value);
    // Float and double setters both store a Real value, so the float is widened.
    return SetParameter(path, Value::Real(value));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetDoubleParameter(const char* path, double value) try {
    ENTER(false, path, value);
    return SetParameter(path, Value::Real(value));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetIntegerParameter(const char* path, int value) try {
    ENTER(false, path, value);
    return SetParameter(path, Value::Integer(value));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetBooleanParameter(const char* path, bool value) try {
    ENTER(false, path, value);
    return SetParameter(path, Value::Boolean(value));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetStringParameter(const char* path, const char* value) try {
    ENTER(false, path, value);
    // A null string is refused before any value is built.
    return value && SetParameter(path, Value::String(value));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetRGBParameter(const char* path, float red, float green, float blue) try {
    ENTER(false, path, red, green, blue);
    return SetParameter(path, Value::Colour({red, green, blue}));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetTransformParameter(const char* path, const float frame[12]) try {
    ENTER(false, path, ArrayArg{frame, 12});
    // The frame is checked for null here, and SetParameter checks the path.
    if (!frame) return false;
    Frame f;
    std::memcpy(f.data(), frame, sizeof f);
    return SetParameter(path, Value::Transform(f));
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetRealParameter(const char* path, float* value) try {
    ENTER(false, path, value);
    double v;
    // Real values are held as double, so the result is narrowed to float for the caller.
    if (!value || !GetTyped(path, ValueType::Real, &v)) return false;
    *value = static_cast<float>(v);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetIntegerParameter(const char* path, int* value) try {
    ENTER(false, path, value);
    return GetTyped(path, ValueType::Integer, value);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetBooleanParameter(const char* path, bool* value) try {
    ENTER(false, path, value);
    return GetTyped(path, ValueType::Boolean, value);
} catch (...) {
    Caught(__func__);
    return false;
}
char* KSDK_GetStringParameter(const char* path) try {
    ENTER(nullptr, path);
    const Value* v = GetParameter(path);
    // ToText turns a parameter of any type into text, not only string parameters. The host frees
    // the result with KSDK_Free.
    return v ? Dup(ToText(*v)) : nullptr;
} catch (...) {
    Caught(__func__);
    return nullptr;
}
bool KSDK_GetRGBParameter(const char* path, float rgb[3]) try {
    ENTER(false, path, rgb);
    RGB c;
    // Colours are read as an RGB value and copied whole into the caller's three floats.
    if (!rgb || !GetTyped(path, ValueType::RGB, &c)) return false;
    std::memcpy(rgb, c.data(), sizeof c);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetTransformParameter(const char* path, float frame[12]) try {
    ENTER(false, path, frame);
    Frame f;
    if (!frame || !GetTyped(path, ValueType::Transform, &f)) return false;
    std::memcpy(frame, f.data(), sizeof f);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_ParseMessage(const char* message) try {
    ENTER(false, message);
    if (!message) return false;
    std::string text(message);
    // Text not beginning with "./" is taken as a scene-wide command. Text that does begin with
    // "./" is sent to the scene as a path message.
    if (!text.starts_with("./")) return E().SceneCommand(text);
    if (!S().Message(text)) return false;
    // The renderer is told only after the scene accepted the message, so a refused message never
    // stops a render.
    if (text.ends_with("/Stop Tracing Next Pass")) E().renderer.StopAfterPass();
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_RenameObject(const char* path, const char* newName) try {
    ENTER(false, path, newName);
    if (!path || !newName || !*newName) return false;
    // Only scene objects carry free names; sub-objects are named by the schema.
    return S().RenameObject(S().Resolve(path, nullptr), newName);
} catch (...) {
    Caught(__func__);
    return false;
}

/* Scene objects */
bool KSDK_SetActiveContainer(int mode, const int* container) try {
    ENTER(false, mode, container);
    // Mode and container are passed on unchanged, and the scene decides whether they are valid.
    return S().SetActiveContainer(mode, container);
} catch (...) {
    Caught(__func__);
    return false;
}
int KSDK_GetModels(void) try {
    ENTER(-1);
    // Counts return -1 only when the call was made to fail or threw.
    return static_cast<int>(S().Models().size());
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_GetLights(void) try {
    ENTER(-1);
    return static_cast<int>(S().Lights().size());
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_GetCameras(void) try {
    ENTER(-1);
    return static_cast<int>(S().Cameras().size());
} catch (...) {
    Caught(__func__);
    return -1;
}
KSDK_Handle KSDK_GetModel(int model) try {
    ENTER(nullptr, model);
    // The handle is the model's address in the scene, or null for an index out of range.
    return S().GetModel(model);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
int KSDK_AddModel(const char* name) try {
    ENTER(-1, name);
    return name ? S().AddModel(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
bool KSDK_LinkModelPrototype(int model, const char* prototypeName) try {
    ENTER(false, model, prototypeName);
    return prototypeName && S().LinkPrototype(model, prototypeName);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_AddModelInstance(int model, const float frame[12]) try {
    ENTER(false, model, ArrayArg{frame, 12});
    Model* m = S().GetModel(model);
    // Instances can only be added to a model that has a prototype linked. Each call appends one
    // more frame.
    if (!m || !frame || m->prototype.empty()) return false;
    Frame f;
    std::memcpy(f.data(), frame, sizeof f);
    m->instances.push_back(f);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
int KSDK_AddLight(const char* name) try {
    ENTER(-1, name);
    return name ? S().AddLight(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_AddPinholeCamera(const char* name) try {
    ENTER(-1, name);
    return name ? S().AddCamera(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
bool KSDK_RemoveModel(int model) try {
    ENTER(false, model);
    // A refused removal returns before any kept blocks are given back.
    if (!S().RemoveModel(model)) return false;
    // A scene that loses a model is not being built anew: no list will come for the blocks kept, the removed
    // model's among them.
    kt::LargeBlocks::GiveBackKept();
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_RemoveLight(int light) try {
    ENTER(false, light);
    return S().RemoveLight(light);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_RemoveCamera(int camera) try {
    ENTER(false, camera);
    return S().RemoveCamera(camera);
} catch (...) {
    Caught(__func__);
    return false;
}
char* KSDK_GetSceneName(void) try {
    ENTER(nullptr);
    return Dup(S().Name());
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelName(int model) try {
    ENTER(nullptr, model);
    return ObjectName(S().GetModel(model));
} catch (...) {
    Caught(__func__);
    return nullptr;
}
// One accessor for the three name fields: the member pointer chooses which string is copied.
static char* ModelText(int model, std::string Model::*field) {
    Model* m = S().GetModel(model);
    return m ? Dup(m->*field) : nullptr;
}
char* KSDK_GetModelSurfaceName(int model) try {
    ENTER(nullptr, model);
    return ModelText(model, &Model::surfaceName);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelMaterialName(int model) try {
    ENTER(nullptr, model);
    return ModelText(model, &Model::materialName);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelEmittanceName(int model) try {
    ENTER(nullptr, model);
    return ModelText(model, &Model::emittanceName);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetLightName(int light) try {
    ENTER(nullptr, light);
    return ObjectName(S().GetLight(light));
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetCameraName(int camera) try {
    ENTER(nullptr, camera);
    return ObjectName(S().GetCamera(camera));
} catch (...) {
    Caught(__func__);
    return nullptr;
}
int KSDK_FindModel(const char* name) try {
    ENTER(-1, name);
    return name ? S().FindModel(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_FindLight(const char* name) try {
    ENTER(-1, name);
    return name ? S().FindLight(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_FindCamera(const char* name) try {
    ENTER(-1, name);
    return name ? S().FindCamera(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
bool KSDK_SetSceneName(const char* name) try {
    ENTER(false, name);
    return name && S().SetName(name);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetModelName(int model, const char* name) try {
    ENTER(false, model, name);
    // Model names must be non-empty, unlike surface, material and emittance names, which
    // SetModelText accepts empty.
    return name && *name && S().SetModelName(model, name);
} catch (...) {
    Caught(__func__);
    return false;
}
static bool SetModelText(int model, std::string Model::*field, const char* text) {
    Model* m = S().GetModel(model);
    if (!m || !text) return false;
    // Any string, the empty one included, replaces the field.
    m->*field = text;
    return true;
}
bool KSDK_SetModelSurfaceName(int model, const char* name) try {
    ENTER(false, model, name);
    return SetModelText(model, &Model::surfaceName, name);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetModelMaterialName(int model, const char* name) try {
    ENTER(false, model, name);
    return SetModelText(model, &Model::materialName, name);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetModelEmittanceName(int model, const char* name) try {
    ENTER(false, model, name);
    return SetModelText(model, &Model::emittanceName, name);
} catch (...) {
    Caught(__func__);
    return false;
}
char* KSDK_GetModelIdentifier(int model) try {
    ENTER(nullptr, model);
    return Identifier(S().GetModel(model), "Models", model);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelSurfaceIdentifier(int model) try {
    ENTER(nullptr, model);
    // Sub-object identifiers are the model's identifier with "/Surface", "/Material" or
    // "/Emittance" appended.
    return Identifier(S().GetModel(model), "Models", model, "Surface");
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelMaterialIdentifier(int model) try {
    ENTER(nullptr, model);
    return Identifier(S().GetModel(model), "Models", model, "Material");
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetModelEmittanceIdentifier(int model) try {
    ENTER(nullptr, model);
    return Identifier(S().GetModel(model), "Models", model, "Emittance");
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetLightIdentifier(int light) try {
    ENTER(nullptr, light);
    return Identifier(S().GetLight(light), "Lights", light);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDK_GetCameraIdentifier(int camera) try {
    ENTER(nullptr, camera);
    return Identifier(S().GetCamera(camera), "Cameras", camera);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
bool KSDK_GetModelFrame(int model, float frame[12]) try {
    ENTER(false, model, frame);
    return GetFrame(S().GetModel(model), frame);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetLightFrame(int light, float frame[12]) try {
    ENTER(false, light, frame);
    return GetFrame(S().GetLight(light), frame);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_GetCameraFrame(int camera, float frame[12]) try {
    ENTER(false, camera, frame);
    return GetFrame(S().GetCamera(camera), frame);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetModelFrame(int model, const float frame[12]) try {
    ENTER(false, model, ArrayArg{frame, 12});
    return SetFrame(S().GetModel(model), frame);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetLightFrame(int light, const float frame[12]) try {
    ENTER(false, light, ArrayArg{frame, 12});
    return SetFrame(S().GetLight(light), frame);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetCameraFrame(int camera, const float frame[12]) try {
    ENTER(false, camera, ArrayArg{frame, 12});
    return SetFrame(S().GetCamera(camera), frame);
} catch (...) {
    Caught(__func__);
    return false;
}

/* Meshes */
bool KSDK_SetModelTriangularMesh(int model) try {
    ENTER(false, model);
    Model* m = S().GetModel(model);
    // The Surface child must accept the switch to a triangular mesh before the mesh is touched. A
    // refusal leaves the model as it was.
    if (!m || !m->node->Child("Surface")->Command("Set Triangular Mesh")) return false;
    m->mesh = Mesh();
    // Resetting to -1 ends any sharing of another model's surface, so the model now uses its own,
    // emptied mesh.
    m->surfaceSource = -1;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetModelSurfaceInstance(int model, int sourceModel) try {
    ENTER(false, model, sourceModel);
    Model* m = S().GetModel(model);
    Model* source = S().GetModel(sourceModel);
    // A model may not take its own surface, or one from a model that already takes its surface
    // from another. Sharing is therefore one level deep.
    if (!m || !source || model == sourceModel || source->surfaceSource >= 0) return false;
    m->surfaceSource = sourceModel;
    // The Surface node is cloned, so later changes to the source's node do not reach this model.
    // The mesh data itself is not copied here.
    m->node->ReplaceChild("Surface", source->node->Child("Surface")->Clone());
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_PreAllocateModelTriangularMesh(int model, int vertices, int normals, int triangles) try {
    ENTER(false, model, vertices, normals, triangles);
    // 2^27 is 134,217,728. At that count, vertices alone need about 400 million floats.
    constexpr int kMax = 1 << 27; // larger requests are refused rather than allocated
    if (vertices < 0 || normals < 0 || triangles < 0 || vertices > kMax || normals > kMax || triangles > kMax)
        return false;
    Model* m = S().GetModel(model);
    if (!m || !m->node->Child("Surface")->Command("Set Triangular Mesh")) return false;
    // All three lists are sized to count * 3 and zero-filled, so SetMeshVertex, SetMeshNormal and
    // SetMeshTriangle can fill them by index afterwards.
    m->mesh.vertices.assign(static_cast<std::size_t>(vertices) * 3, 0.0f);
    m->mesh.normals.assign(static_cast<std::size_t>(normals) * 3, 0.0f);
    m->mesh.indices.assign(static_cast<std::size_t>(triangles) * 3, 0);
    // Map coordinates are dropped because their length must match the new vertex or index count.
    m->mesh.uv.clear();
    m->surfaceSource = -1;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshVertex(int model, int vertex, float x, float y, float z) try {
    ENTER(false, model, vertex, x, y, z);
    Mesh* mesh = MeshOf(model);
    return mesh && SetTriple(mesh->vertices, vertex, x, y, z);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshNormal(int model, int normal, float x, float y, float z) try {
    ENTER(false, model, normal, x, y, z);
    Mesh* mesh = MeshOf(model);
    return mesh && SetTriple(mesh->normals, normal, x, y, z);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshTriangle(int model, int triangle, int a, int b, int c) try {
    ENTER(false, model, triangle, a, b, c);
    Mesh* mesh = MeshOf(model);
    // The triangle must already exist, as from PreAllocate or an index list, and each corner must
    // name an existing vertex.
    if (!mesh || !ValidIndex(triangle, mesh->TriangleCount())) return false;
    std::size_t n = mesh->VertexCount();
    if (!ValidIndex(a, n) || !ValidIndex(b, n) || !ValidIndex(c, n)) return false;
    int* t = &mesh->indices[static_cast<std::size_t>(triangle) * 3];
    t[0] = a, t[1] = b, t[2] = c;
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_AddMeshFace(int model, const float corners[9]) try {
    ENTER(false, model, ArrayArg{corners, 9});
    Mesh* mesh = MeshOf(model);
    if (!mesh || !corners) return false;
    // New vertices go at the end, so their indices start at the old vertex count. With 4 vertices,
    // the face adds vertices 4, 5 and 6 and the triangle 4, 5, 6.
    int first = static_cast<int>(mesh->VertexCount());
    // The nine floats are three corners of x, y, z. No normals are added.
    mesh->vertices.insert(mesh->vertices.end(), corners, corners + 9);
    for (int i = 0; i < 3; ++i) mesh->indices.push_back(first + i);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshVertexList(int model, int count, const float* xyz) try {
    ENTER(false, model, count, ArrayArg{xyz, count});
    return SetList(model, count, xyz, false);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshNormalList(int model, int count, const float* xyz) try {
    ENTER(false, model, count, ArrayArg{xyz, count});
    return SetList(model, count, xyz, true);
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMeshIndexList(int model, int count, const int* indices) try {
    ENTER(false, model, count, ArrayArg{indices, count});
    Mesh* mesh = MeshOf(model);
    // The count is the number of indices, not triangles, so it must be a multiple of three. Zero
    // with a null pointer clears the triangles.
    if (!mesh || count < 0 || count % 3 || (count > 0 && !indices)) return false;
    // A bad index must never reach the renderer, and a refused list leaves the mesh as
    // it was: the list is checked as it is copied into storage of its own, which takes
    // the mesh's place only once every index passed. One pass over the caller's list
    // (a check before the copy read all of it twice).
    IndexList checked;
    // Sized before the copy so CopyIndicesBelow can write straight into the new storage.
    checked.resize(static_cast<std::size_t>(count));
    if (!CopyIndicesBelow(indices, checked.size(), static_cast<unsigned>(mesh->VertexCount()), checked.data()))
        return false;
    // The swap gives the mesh the checked list. The old indices move into `checked` and are freed
    // when it goes out of scope.
    mesh->indices.swap(checked);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_SetMapChannel(int model, int count, const float* uv) try {
    ENTER(false, model, count, ArrayArg{uv, count});
    Mesh* mesh = MeshOf(model);
    if (!mesh || count < 0 || (count > 0 && !uv)) return false;
    std::size_t n = static_cast<std::size_t>(count);
    // One pair per vertex or one pair per triangle corner. With 4 vertices and 6 indices, only
    // counts of 4 or 6 are accepted.
    if (n != mesh->VertexCount() && n != mesh->indices.size()) return false;
    // Two floats, u and v, are copied for each of the n entries.
    mesh->uv.assign(uv, uv + n * 2);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_AddMeshIndexedFace(int model, int a, int b, int c) try {
    ENTER(false, model, a, b, c);
    Mesh* mesh = MeshOf(model);
    if (!mesh) return false;
    std::size_t n = mesh->VertexCount();
    // All three corners must name existing vertices, or the triangle is not added.
    if (!ValidIndex(a, n) || !ValidIndex(b, n) || !ValidIndex(c, n)) return false;
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}

/* Material libraries */
bool KSDK_OpenMaterialLibrary(const char* libraryFile) try {
    ENTER(false, libraryFile);
    auto library = libraryFile ? MaterialLibrary::Open(libraryFile) : nullptr;
    if (!library) return false;
    // A new library takes the next index, equal to the old library count.
    E().libraries.push_back(std::move(library));
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
int KSDK_GetMaterialLibraries(void) try {
    ENTER(-1);
    return static_cast<int>(E().libraries.size());
} catch (...) {
    Caught(__func__);
    return -1;
}
bool KSDK_RemoveMaterialLibrary(int library) try {
    ENTER(false, library);
    return Remove(E().libraries, library);
} catch (...) {
    Caught(__func__);
    return false;
}
char* KSDK_GetMaterialLibraryName(int library) try {
    ENTER(nullptr, library);
    MaterialLibrary* lib = Library(library);
    return lib ? Dup(lib->name) : nullptr;
} catch (...) {
    Caught(__func__);
    return nullptr;
}
int KSDK_GetMaterialLibraryModels(int library) try {
    ENTER(-1, library);
    MaterialLibrary* lib = Library(library);
    return lib ? static_cast<int>(lib->models.size()) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
char* KSDK_GetMaterialLibraryModelName(int library, int material) try {
    ENTER(nullptr, library, material);
    Model* m = LibraryModel(library, material);
    return m ? Dup(m->node->Name()) : nullptr;
} catch (...) {
    Caught(__func__);
    return nullptr;
}
KSDK_Handle KSDK_GetMaterialLibraryModel(int library, int material) try {
    ENTER(nullptr, library, material);
    return LibraryModel(library, material);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
KSDK_Handle KSDK_GetMaterialLibraryModelByName(int library, const char* name) try {
    ENTER(nullptr, library, name);
    MaterialLibrary* lib = Library(library);
    // Find's result is range-checked by LibraryModel, so a name that is not found gives null.
    return lib && name ? LibraryModel(library, lib->Find(name)) : nullptr;
} catch (...) {
    Caught(__func__);
    return nullptr;
}
int KSDK_FindMaterialLibrary(const char* name) try {
    ENTER(-1, name);
    auto& libs = E().libraries;
    // A null name skips the loop and gives -1. Otherwise the first library with that name wins.
    for (std::size_t i = 0; name && i < libs.size(); ++i)
        if (libs[i]->name == name) return static_cast<int>(i);
    return -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
int KSDK_FindMaterialLibraryModel(int library, const char* name) try {
    ENTER(-1, library, name);
    MaterialLibrary* lib = Library(library);
    return lib && name ? lib->Find(name) : -1;
} catch (...) {
    Caught(__func__);
    return -1;
}
bool KSDK_CopyAppearance(KSDK_Handle from, KSDK_Handle to, int flags) try {
    ENTER(false, from, to, flags);
    // Handles from the scene and from material libraries both go through FromHandle. Null is the
    // answer for a handle it does not recognise.
    Model* source = E().FromHandle(from);
    Model* target = E().FromHandle(to);
    // Only flags 0 and 1 are accepted, and a model cannot copy from itself.
    if (!source || !target || source == target || (flags != 0 && flags != 1)) return false;
    CopyAppearance(*source, *target, flags);
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
bool KSDK_CopyShape(KSDK_Handle from, KSDK_Handle to) try {
    ENTER(false, from, to);
    Model* source = E().FromHandle(from);
    Model* target = E().FromHandle(to);
    if (!source || !target || source == target) return false;
    // The mesh is copied and the Surface node cloned, so the target gets the source's shape, not a
    // link to it.
    target->mesh = source->mesh;
    target->node->ReplaceChild("Surface", source->node->Child("Surface")->Clone());
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}

/* Test controls */
void KSDKTest_Reset(void) try { CallLog::Instance().Reset(); } catch (...) {
    Caught(__func__);
}
void KSDKTest_SetLogging(bool on) try { CallLog::Instance().SetLogging(on); } catch (...) {
    Caught(__func__);
}
int KSDKTest_GetCallCount(void) try { return static_cast<int>(CallLog::Instance().Calls().size()); } catch (...) {
    Caught(__func__);
    return -1;
}
char* KSDKTest_GetCall(int call) try {
    // An index with no recorded call gives null.
    const std::optional<std::string> found = CallLog::Instance().Call(call);
    return found ? Dup(*found) : nullptr;
} catch (...) {
    Caught(__func__);
    return nullptr;
}
char* KSDKTest_GetLog(void) try {
    std::string text;
    // Each recorded call ends with a newline, so an empty log gives an empty string rather than
    // null.
    for (const auto& c : CallLog::Instance().Calls()) text += c + "\n";
    return Dup(text);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
void KSDKTest_FailCall(const char* functionName, int nth) try {
    if (functionName) CallLog::Instance().FailCall(functionName, nth);
} catch (...) {
    Caught(__func__);
}
void KSDKTest_SetNeverStart(bool on) try { CallLog::Instance().neverStart = on; } catch (...) {
    Caught(__func__);
}
// Zero or negative values store 0.
void KSDKTest_FailThreadStart(int nth) try { CallLog::Instance().failThreadStart = nth > 0 ? nth : 0; } catch (...) {
    Caught(__func__);
}
size_t KSDKTest_GetKeptBytes(void) {
    // Reads the kept-block total straight from LargeBlocks, without the try wrapper the other
    // exports use.
    return kt::LargeBlocks::KeptBytes();
}
bool KSDKTest_IsIdle(void) try {
    if (!E().renderer.IsIdle()) return false;
    // Past their callback, the render threads only have to end: a test that forks next would otherwise leave
    // them to its child as threads never joined.
    E().renderer.Join();
    return true;
} catch (...) {
    Caught(__func__);
    return false;
}
void KSDKTest_SetNullIdentifiers(bool on) try { CallLog::Instance().nullIdentifiers = on; } catch (...) {
    Caught(__func__);
}
char* KSDKTest_GetEngineLog(void) try {
    std::string text;
    // Each kept engine line ends with a newline. Only the newest 1000 lines are held.
    for (const auto& line : EngineLog::Instance().Lines()) text += line + "\n";
    return Dup(text);
} catch (...) {
    Caught(__func__);
    return nullptr;
}
