/*
 * Reads and writes the engine's XML documents and converts between XML elements and the scene's
 * nodes, models, lights and cameras. Save flattens a Scene into one "Scene" element and hands the
 * text to WriteDocument. Load, LoadRenderSettings and LoadModels go through ParseFile, which reads
 * the text with ReadDocument, parses it, and accepts it only with the expected root element and
 * Format attribute. ObjectToXml and ObjectFromXml recurse through a node tree, and ModelToXml and
 * ModelFromXml wrap them with a model's links, mesh and instance frames. Every loader is
 * all-or-nothing: a single bad element makes it return null or false, never a partial result.
 */
#include "SceneFile.h"

#include "EngineLog.h"
#include "ReplacedFile.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kt {
namespace {

constexpr const char* kFormat = "KerkytheaEcho 1";
// 256u << 20 is 268,435,456 bytes. Both plain files and zip entries are held to it, by their
// declared size and by the bytes actually read.
constexpr std::size_t kMaxDocument = 256u << 20; // larger files are refused, not read

// Lowercases only the text, so the suffix must be given in lowercase. For example, "Scene.KZX"
// matches ".kzx".
bool EndsWith(const std::string& text, const char* suffix) {
    std::string s(suffix);
    if (text.size() < s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - s.size() + i])) != s[i]) return false;
    return true;
}

// Cuts at the last slash of either kind, so "a\\b/scene.xml" gives "scene.xml". A name that ends
// in a separator gives an empty string, which ReadZip skips.
std::string BaseName(const std::string& name) {
    std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// std::to_chars writes the shortest text that reads back as the same float, so a save followed by
// a load keeps every value exactly.
template <class T, class Allocator>
std::string JoinNumbers(const std::vector<T, Allocator>& values) {
    std::string text;
    text.reserve(values.size() * 8);
    char buf[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ' ';
        auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
        text.append(buf, r.ptr);
    }
    return text;
}

// Accepts any run of blanks, tabs and line breaks between numbers. Empty text gives an empty list
// and true. Any token from_chars cannot read, including a leading '+', fails the whole list.
template <class T, class Allocator>
bool ParseNumbers(const std::string& text, std::vector<T, Allocator>& out) {
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
        if (p == end) return true;
        T v;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return false;
        out.push_back(v);
        p = r.ptr;
    }
}

// from_chars leaves out untouched on failure, so "abc" keeps the fallback. It also stops at the
// first non-digit, so "12abc" gives 12.
int IntAttribute(const XmlElement& e, const char* key, int fallback) {
    const std::string* v = e.Attribute(key);
    int out = fallback;
    if (v) std::from_chars(v->data(), v->data() + v->size(), out);
    return out;
}

// Takes the first matching child in document order and ignores any later ones.
const XmlElement* FirstChild(const XmlElement& e, const char* name) {
    for (const auto& c : e.children)
        if (c->name == name) return c.get();
    return nullptr;
}

// Only a markup error is logged and put into why. An unreadable file, a wrong root name or a wrong
// Format returns null with neither.
std::unique_ptr<XmlElement> ParseFile(const std::string& path, const char* rootName, std::string* why = nullptr) {
    std::string text;
    if (!SceneFile::ReadDocument(path, text)) return nullptr;
    std::string problem;
    auto root = ParseXml(text, &problem);
    if (!root) {
        EngineLog::Instance().Write("\"" + path + "\" is not read: " + problem);
        if (why) *why = problem;
        return nullptr;
    }
    if (root->name != rootName || root->AttributeOr("Format", "") != kFormat) return nullptr;
    return root;
}

// The declared size is checked before any data is read. The running total is checked as well,
// because an entry can hold more than it declares.
bool ReadZipEntry(unzFile zip, std::string& text) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size > kMaxDocument || unzOpenCurrentFile(zip) != UNZ_OK) return false;
    text.clear();
    char buf[65536];
    int n;
    // unzReadCurrentFile returns 0 at the end of the entry and a negative value on error. Breaking
    // out at the limit leaves n positive, so the result below is false.
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
        text.append(buf, n);
        if (text.size() > kMaxDocument) break;
    }
    bool closed = unzCloseCurrentFile(zip) == UNZ_OK; // checks the CRC
    return n == 0 && closed && text.size() <= kMaxDocument;
}

bool ReadZip(const std::string& path, std::string& text) {
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return false;
    bool found = false, ok = false;
    // The first usable entry ends the search even if reading it fails. Later entries are never
    // tried.
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK && !found; r = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string base = BaseName(name);
        // The upper 16 bits of the external attributes hold a Unix file mode, so an entry stored
        // as a symbolic link is skipped.
        bool link = ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
        if (base.empty() || base == "." || base == ".." || link || !EndsWith(base, ".xml")) continue;
        found = true;
        ok = ReadZipEntry(zip, text);
    }
    unzClose(zip);
    return found && ok;
}

bool WriteZip(const std::string& path, const std::string& text) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info{};
    // The entry is always named "scene.xml". The last argument asks for zip64 records once the
    // text reaches 0xffffffff bytes.
    bool ok = zipOpenNewFileInZip64(zip, "scene.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, text.size() >= 0xffffffffu) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
    // Closing runs before ok is tested, so the entry is closed even after a failed write.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

bool SceneFile::ReadDocument(const std::string& path, std::string& text) {
    // An archive is chosen by its suffix, compared without regard to case, not by its content.
    if (EndsWith(path, ".kzx")) return ReadZip(path, text);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg returns -1 when the size cannot be found, so that case is refused together with
    // oversized files.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxDocument) return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), size));
}

// The earlier file stays whole until the new one is complete on disk. A
// failure is logged with its reason and left in errno for the caller.
bool SceneFile::WriteDocument(const std::string& path, const std::string& text) {
    ReplacedFile file(path);
    int error = file.Error();
    if (file.Ok()) {
        bool written = false;
        if (EndsWith(path, ".kzx")) {
            // The zip writer answers only yes or no; a failing disk shows in errno.
            errno = 0;
            written = WriteZip(file.WritePath(), text);
            if (!written) error = errno ? errno : EIO;
        } else {
            written = file.Write(text.data(), text.size());
        }
        if (written && file.Commit()) return true;
        // An error already taken from the zip writer is kept over the replaced file's error.
        if (!error) error = file.Error();
    }
    EngineLog::Instance().Write("\"" + path + "\" is not saved: " + std::strerror(error));
    errno = error;
    return false;
}

std::unique_ptr<XmlElement> SceneFile::ObjectToXml(const Node& node) {
    auto e = std::make_unique<XmlElement>();
    e->name = "Object";
    e->Set("Name", node.Name());
    e->Set("Kind", node.Kind().kind);
    // A slot is marked by Type "Slot" instead of its kind's role. ObjectFromXml uses this to
    // rebuild it around its single child.
    e->Set("Type", node.IsSlot() ? "Slot" : node.Kind().role);
    for (const auto& [name, value] : node.Params()) {
        XmlElement& p = e->Add("Parameter");
        p.Set("Name", name);
        p.Set("Type", TypeName(value.type));
        p.Set("Value", ToText(value));
    }
    for (const auto& child : node.Children()) e->children.push_back(ObjectToXml(*child));
    return e;
}

std::unique_ptr<Node> SceneFile::ObjectFromXml(const XmlElement& e) {
    if (e.name != "Object") return nullptr;
    const std::string* name = e.Attribute("Name");
    // The kind is looked up before any checks. Schema::Find gives null for an unknown or missing
    // Kind, which only matters for nodes that are not slots.
    const KindSpec* kind = Schema::Find(e.AttributeOr("Kind", ""));
    if (!name) return nullptr;
    if (e.AttributeOr("Type", "") == "Slot") {
        // A slot holds exactly one object. No child or several children refuse the whole tree.
        if (e.children.size() != 1) return nullptr;
        auto content = ObjectFromXml(*e.children[0]);
        return content ? Node::MakeSlot(*name, std::move(content)) : nullptr;
    }
    if (!kind) return nullptr;
    auto node = std::make_unique<Node>(*name, *kind);
    for (const auto& c : e.children) {
        if (c->name == "Parameter") {
            ValueType type;
            Value value;
            // Each parameter must have a known type name, a value that parses as that type, and be
            // accepted by the node. The first failure drops the whole object.
            if (!ParseTypeName(c->AttributeOr("Type", ""), type) ||
                !FromText(type, c->AttributeOr("Value", ""), value) ||
                !node->LoadParam(c->AttributeOr("Name", ""), value))
                return nullptr;
        } else {
            auto child = ObjectFromXml(*c);
            if (!child) return nullptr;
            std::string childName = child->Name();
            node->ReplaceChild(childName, std::move(child));
        }
    }
    return node;
}

std::unique_ptr<XmlElement> SceneFile::ModelToXml(const Model& m) {
    auto e = std::make_unique<XmlElement>();
    e->name = "Model";
    e->Set("Container", std::to_string(m.container));
    e->Set("IsContainer", m.isContainer ? "1" : "0");
    e->Set("Prototype", m.prototype);
    e->Set("SurfaceSource", std::to_string(m.surfaceSource));
    e->Set("SurfaceName", m.surfaceName);
    e->Set("MaterialName", m.materialName);
    e->Set("EmittanceName", m.emittanceName);
    auto object = ObjectToXml(*m.node);
    // The attributes were set in the order Name, Kind, Type, so index 2 is Type. Here it is
    // overwritten with "Model" in place of the kind's role.
    object->attributes[2].second = "Model";
    // The first "Object" below a model is its material, named after the model, so
    // that a library's description can be looked up by material name.
    for (auto& child : object->children)
        if (child->name == "Object" && child->AttributeOr("Name", "") == "Material") {
            // Same attribute position as above. Identifier carries the model's own name onto its
            // material.
            child->attributes[2].second = "Material";
            child->Set("Identifier", m.node->Name());
        }
    e->children.push_back(std::move(object));
    XmlElement& mesh = e->Add("Mesh");
    mesh.Add("Vertices").text = JoinNumbers(m.mesh.vertices);
    mesh.Add("Normals").text = JoinNumbers(m.mesh.normals);
    mesh.Add("Indices").text = JoinNumbers(m.mesh.indices);
    mesh.Add("Map").text = JoinNumbers(m.mesh.uv);
    // Each instance is one "Instance" element whose Frame attribute holds the frame as Transform
    // text.
    for (const Frame& f : m.instances) e->Add("Instance").Set("Frame", ToText(Value::Transform(f)));
    return e;
}

std::unique_ptr<Model> SceneFile::ModelFromXml(const XmlElement& e) {
    const XmlElement* object = FirstChild(e, "Object");
    if (!object) return nullptr;
    auto m = std::make_unique<Model>();
    m->node = ObjectFromXml(*object);
    // Only an object of kind "Model" is accepted as a model's node.
    if (!m->node || m->node->Kind().kind != std::string("Model")) return nullptr;
    m->container = IntAttribute(e, "Container", -1);
    m->isContainer = e.AttributeOr("IsContainer", "0") == "1";
    m->prototype = e.AttributeOr("Prototype", "");
    m->surfaceSource = IntAttribute(e, "SurfaceSource", -1);
    m->surfaceName = e.AttributeOr("SurfaceName", "");
    m->materialName = e.AttributeOr("MaterialName", "");
    m->emittanceName = e.AttributeOr("EmittanceName", "");
    if (const XmlElement* mesh = FirstChild(e, "Mesh")) {
        // A list that is missing leaves its field empty and counts as valid. A list that is
        // present must parse completely.
        auto list = [&](const char* name, auto& out) {
            const XmlElement* l = FirstChild(*mesh, name);
            return !l || ParseNumbers(l->text, out);
        };
        if (!list("Vertices", m->mesh.vertices) || !list("Normals", m->mesh.normals) ||
            !list("Indices", m->mesh.indices) || !list("Map", m->mesh.uv))
            return nullptr;
        const Mesh& s = m->mesh;
        // Lists must come in whole triples, and uv in whole pairs. For example, 4 vertices are 12
        // floats, so the indices may only run from 0 to 3, and an index of 4 refuses the model.
        // Normal and uv counts are not compared with the vertex count.
        if (s.vertices.size() % 3 || s.normals.size() % 3 || s.indices.size() % 3 || s.uv.size() % 2) return nullptr;
        for (int i : s.indices)
            if (i < 0 || static_cast<std::size_t>(i) >= s.VertexCount()) return nullptr;
    }
    for (const auto& c : e.children) {
        if (c->name != "Instance") continue;
        Value frame;
        if (!FromText(ValueType::Transform, c->AttributeOr("Frame", ""), frame)) return nullptr;
        // FromText succeeded with the Transform type, so the value holds a Frame here.
        m->instances.push_back(std::get<Frame>(frame.data));
    }
    return m;
}

bool SceneFile::Save(const Scene& constScene, const std::string& path) {
    Scene& scene = const_cast<Scene&>(constScene);
    XmlElement root;
    root.name = "Scene";
    root.Set("Format", kFormat);
    root.Set("Name", scene.Name());
    root.Set("ActiveCamera", std::to_string(scene.activeCamera));
    root.Set("Resolution", scene.resolution);
    XmlElement& settings = root.Add("Settings");
    for (const auto& child : scene.Settings().Children()) settings.children.push_back(ObjectToXml(*child));
    root.children.push_back(ObjectToXml(scene.SceneNode()));
    for (const auto& m : scene.Models()) root.children.push_back(ModelToXml(*m));
    // Lights and cameras are each wrapped in their own element so that Load can tell them apart.
    // Models carry their own Model element.
    for (const auto& l : scene.Lights()) root.Add("Light").children.push_back(ObjectToXml(*l->node));
    for (const auto& c : scene.Cameras()) root.Add("Camera").children.push_back(ObjectToXml(*c->node));
    return WriteDocument(path, WriteXml(root));
}

std::unique_ptr<Scene> SceneFile::Load(const std::string& path) {
    auto root = ParseFile(path, "Scene");
    if (!root) return nullptr;
    // The name comes from the file. An empty or refused name aborts the load.
    auto scene = std::make_unique<Scene>("Scene");
    if (!scene->SetName(root->AttributeOr("Name", ""))) return nullptr;
    scene->activeCamera = IntAttribute(*root, "ActiveCamera", 0);
    scene->resolution = root->AttributeOr("Resolution", "500x500");
    // Children are handled in document order. Element names the loader does not know are ignored.
    for (const auto& c : root->children) {
        if (c->name == "Settings") {
            for (const auto& s : c->children) {
                auto node = ObjectFromXml(*s);
                if (!node) return nullptr;
                std::string name = node->Name();
                scene->Settings().ReplaceChild(name, std::move(node));
            }
        } else if (c->name == "Object") {
            auto node = ObjectFromXml(*c);
            if (!node || node->Kind().kind != std::string("Scene")) return nullptr;
            // Only the "Default Global Settings" child of the saved scene node is taken over. The
            // new scene keeps the rest of its own node.
            scene->SceneNode().ReplaceChild("Default Global Settings", node->Child("Default Global Settings")->Clone());
        } else if (c->name == "Model") {
            auto model = ModelFromXml(*c);
            if (!model) return nullptr;
            scene->AdoptModel(std::move(model));
        } else if (c->name == "Light" || c->name == "Camera") {
            auto object = std::make_unique<SceneObject>();
            const XmlElement* o = FirstChild(*c, "Object");
            object->node = o ? ObjectFromXml(*o) : nullptr;
            // A Light element must hold a "Light" object and a Camera element a "Pinhole Camera"
            // object.
            const char* kind = c->name == "Light" ? "Light" : "Pinhole Camera";
            if (!object->node || object->node->Kind().kind != std::string(kind)) return nullptr;
            if (c->name == "Light")
                scene->AdoptLight(std::move(object));
            else
                scene->AdoptCamera(std::move(object));
        }
    }
    // Links between models are indices: check them once the list is complete.
    int count = static_cast<int>(scene->Models().size());
    // Only the upper bound is checked, since -1 means no link. With 3 models, a container or
    // surfaceSource of 3 refuses the scene.
    for (const auto& m : scene->Models())
        if (m->container >= count || m->surfaceSource >= count) return nullptr;
    return scene;
}

bool SceneFile::LoadRenderSettings(Scene& scene, const std::string& path, std::string* why) {
    // why is filled only when ParseFile finds broken markup.
    auto root = ParseFile(path, "RenderSettings", why);
    if (!root) return false;
    std::vector<std::unique_ptr<Node>> nodes;
    // The first pass parses every object and requires that a settings child of that name already
    // exists. Only after all of them pass does the second loop replace anything, so a failure
    // leaves the scene untouched.
    for (const auto& c : root->children) {
        auto node = ObjectFromXml(*c);
        if (!node || !scene.Settings().Child(node->Name())) return false;
        nodes.push_back(std::move(node));
    }
    for (auto& node : nodes) {
        std::string name = node->Name();
        scene.Settings().ReplaceChild(name, std::move(node));
    }
    return true;
}

bool SceneFile::LoadModels(const std::string& path, std::vector<std::unique_ptr<Model>>& models) {
    models.clear();
    // Children other than Model are skipped. One bad model clears whatever was collected.
    auto root = ParseFile(path, "MaterialLibrary");
    if (!root) return false;
    for (const auto& c : root->children) {
        if (c->name != "Model") continue;
        auto model = ModelFromXml(*c);
        if (!model) {
            models.clear();
            return false;
        }
        models.push_back(std::move(model));
    }
    return true;
}

} // namespace kt
