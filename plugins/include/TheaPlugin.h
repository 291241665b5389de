#pragma once
// The engine's texture plug-in interface, shared by the engine and the plug-ins.
//
// A plug-in library exports four C functions (see the function types at the end). The engine creates a texture
// with GetNewObject and from then on talks to it only through the virtual operations below, whose declaration
// order is the vtable order both sides rely on: never reorder, insert or remove one.
//
// The engine's side, in order: dlopen the library (RTLD_NOW | RTLD_LOCAL) and dlsym the four exports, failing the
// plug-in when one is missing; GetNewObject for a texture; list or look up parameters (GetParameterCount / Name /
// Type, FindParameter) and set them with SetRealParameter / SetIntegerParameter; per shading sample fill a
// TextureEvaluationContext and call Evaluate (const, so render threads may share one object while nobody sets
// parameters); DeleteObject(object) on the object itself; dlclose only once every object of the library is gone.
//
// Ownership: every PluginString and PluginStringList an object hands out was allocated by its plug-in and must be
// given back to the same object's DeleteString / DeleteStringList; the object itself goes back through
// DeleteObject. The module texts of the exports are static and never freed.
//
// The default behaviour is defined inline below: each plug-in carries its own copy (so what an object allocates is
// freed by the same library), and the engine needs nothing but this header.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace TheaPlugin {

// One narrow NUL-terminated string handed out by a plug-in, or null for none.
struct PluginString {
    char* text = nullptr;
};

// A counted array of strings handed out by a plug-in; the empty list is {0, null}.
struct PluginStringList {
    std::int32_t count = 0;
    PluginString* items = nullptr;
};

// What a texture's Evaluate receives, four pointers in this order.
struct TextureEvaluationContext {
    const float* direction; // x, y, z; need not be normalised
    const void* hit;        // the engine's hit record, or null
    const float* point;     // shading point x, y, z
    float* colour;          // red, green, blue, written by Evaluate
};

// Byte offset of the hit point (three floats x, y, z) inside the engine's hit record.
inline constexpr std::size_t kHitRecordPointOffset = 148;
// The smallest hit record that holds the hit point.
inline constexpr std::size_t kHitRecordMinimumSize = kHitRecordPointOffset + 3 * sizeof(float);

// Parameter kinds answered by GetParameterType.
enum ParameterKind : int {
    kParameterNotOffered = 0,
    kParameterInteger = 2,
    kParameterReal = 3,
};

// Every operation is noexcept: no exception may cross into the engine. Numbers out of range answer the
// operation's "nothing" value (null, empty list, 0, -1 or false).
class Object {
public:
    virtual ~Object();
    virtual Object* Clone() const noexcept;
    virtual PluginString GetName() const noexcept;
    virtual PluginString GetVersion() const noexcept;
    virtual PluginString GetDescription() const noexcept;
    virtual int GetEntryCount() const noexcept;
    virtual PluginString GetEntryName(int index) const noexcept;
    virtual int GetParameterCount() const noexcept;
    virtual PluginString GetParameterName(int index) const noexcept;
    virtual PluginStringList GetParameterOptions(int index) const noexcept;
    virtual PluginString GetParameterLabel(int index) const noexcept;
    virtual int GetParameterType(int index) const noexcept;
    // Value kinds A to F serve parameter kinds that no texture of ours has.
    virtual bool GetParameterValueA(int index, void* value) const noexcept;
    virtual bool GetParameterValueB(int index, void* value) const noexcept;
    virtual bool GetRealParameter(int index, float* value) const noexcept;
    virtual bool GetIntegerParameter(int index, int* value) const noexcept;
    virtual bool GetParameterValueC(int index, void* value) const noexcept;
    virtual bool GetParameterValueD(int index, void* value) const noexcept;
    virtual bool GetParameterValueE(int index, void* value) const noexcept;
    virtual bool SetRealParameter(int index, float value) noexcept;
    virtual bool SetIntegerParameter(int index, int value) noexcept;
    virtual bool SetParameterValueF(int index, const void* value) noexcept;
    virtual int GetGroupCount() const noexcept;
    virtual PluginString GetGroupName(int group) const noexcept;
    virtual int GetGroupParameterCount(int group) const noexcept;
    virtual int GetGroupParameterIndex(int group, int k) const noexcept;
    virtual void DeleteObject(Object* object) const noexcept;
    virtual void DeleteStringList(PluginStringList& list) const noexcept;
    virtual void DeleteString(PluginString& string) const noexcept;
    virtual int FindEntry(const char* name) const noexcept;
    virtual int FindParameter(const char* name) const noexcept;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

class Texture : public Object {
public:
    // Reads the object and the context, writes only context->colour; safe to call from several threads at once.
    virtual void Evaluate(const TextureEvaluationContext* context) const noexcept;

protected:
    Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
};

// ---- Default behaviour ----

namespace detail {

// Index of the first name equal (byte for byte) to `name`, or -1; every fetched name is given back.
template <class Count, class NameOf>
inline int FindByName(const Object& object, const char* name, Count count, NameOf name_of) {
    if (name == nullptr) return -1;
    const int n = (object.*count)();
    for (int i = 0; i < n; ++i) {
        PluginString fetched = (object.*name_of)(i);
        const bool match = fetched.text != nullptr && std::strcmp(fetched.text, name) == 0;
        object.DeleteString(fetched);
        if (match) return i;
    }
    return -1;
}

} // namespace detail

inline Object::~Object() = default;

inline Object* Object::Clone() const noexcept {
    return new (std::nothrow) Object();
}
inline PluginString Object::GetName() const noexcept {
    return {};
}
inline PluginString Object::GetVersion() const noexcept {
    return {};
}
inline PluginString Object::GetDescription() const noexcept {
    return {};
}
inline int Object::GetEntryCount() const noexcept {
    return 0;
}
inline PluginString Object::GetEntryName(int) const noexcept {
    return {};
}
inline int Object::GetParameterCount() const noexcept {
    return 0;
}
inline PluginString Object::GetParameterName(int) const noexcept {
    return {};
}
inline PluginStringList Object::GetParameterOptions(int) const noexcept {
    return {};
}
inline PluginString Object::GetParameterLabel(int) const noexcept {
    return {};
}
inline int Object::GetParameterType(int) const noexcept {
    return kParameterNotOffered;
}
inline bool Object::GetParameterValueA(int, void*) const noexcept {
    return false;
}
inline bool Object::GetParameterValueB(int, void*) const noexcept {
    return false;
}
inline bool Object::GetRealParameter(int, float*) const noexcept {
    return false;
}
inline bool Object::GetIntegerParameter(int, int*) const noexcept {
    return false;
}
inline bool Object::GetParameterValueC(int, void*) const noexcept {
    return false;
}
inline bool Object::GetParameterValueD(int, void*) const noexcept {
    return false;
}
inline bool Object::GetParameterValueE(int, void*) const noexcept {
    return false;
}
inline bool Object::SetRealParameter(int, float) noexcept {
    return false;
}
inline bool Object::SetIntegerParameter(int, int) noexcept {
    return false;
}
inline bool Object::SetParameterValueF(int, const void*) noexcept {
    return false;
}
inline int Object::GetGroupCount() const noexcept {
    return 0;
}
inline PluginString Object::GetGroupName(int) const noexcept {
    return {};
}
inline int Object::GetGroupParameterCount(int) const noexcept {
    return 0;
}
inline int Object::GetGroupParameterIndex(int, int) const noexcept {
    return -1;
}

inline void Object::DeleteObject(Object* object) const noexcept {
    delete object;
}

inline void Object::DeleteStringList(PluginStringList& list) const noexcept {
    // Empty the caller's list first, so it never points at freed memory.
    PluginString* items = list.items;
    const std::int32_t count = list.count;
    list.items = nullptr;
    list.count = 0;
    if (items == nullptr) return;
    for (std::int32_t i = 0; i < count; ++i) DeleteString(items[i]);
    delete[] items;
}

inline void Object::DeleteString(PluginString& string) const noexcept {
    char* text = string.text;
    string.text = nullptr;
    delete[] text;
}

inline int Object::FindEntry(const char* name) const noexcept {
    return detail::FindByName(*this, name, &Object::GetEntryCount, &Object::GetEntryName);
}

inline int Object::FindParameter(const char* name) const noexcept {
    return detail::FindByName(*this, name, &Object::GetParameterCount, &Object::GetParameterName);
}

inline void Texture::Evaluate(const TextureEvaluationContext* context) const noexcept {
    if (context == nullptr || context->colour == nullptr) return;
    context->colour[0] = context->colour[1] = context->colour[2] = 0.0f;
}

} // namespace TheaPlugin

// The exports, looked up by these names with dlsym; all take no arguments and have C linkage.
extern "C" {
typedef TheaPlugin::Object* (*TheaPluginGetNewObject)(); // "GetNewObject": a new texture, null when out of memory
typedef const char* (*TheaPluginGetModuleText)();        // "GetModuleName", "GetModuleVersion", "GetModuleTemplate"
}
