// Default behaviour of the plug-in classes; each plug-in carries its own copy, so whatever an object allocates is
// freed by the same library.

#include "TheaPlugin.h"

#include <cstring>
#include <new>

namespace TheaPlugin {

namespace {

// Index of the first name equal (byte for byte) to `name`, or -1; every fetched name is given back.
template <class Count, class NameOf>
int FindByName(const Object& object, const char* name, Count count, NameOf name_of) {
    // A null name matches nothing, so strcmp never receives null.
    if (name == nullptr) return -1;
    const int n = (object.*count)();
    for (int i = 0; i < n; ++i) {
        PluginString fetched = (object.*name_of)(i);
        // A copy that failed to allocate is null and counts as no match, so the search goes on.
        const bool match = fetched.text != nullptr && std::strcmp(fetched.text, name) == 0;
        // Freed before the return, so even the matching copy does not leak.
        object.DeleteString(fetched);
        if (match) return i;
    }
    return -1;
}

} // namespace

Object::~Object() = default;

// The plain base clones to a fresh default Object, or null when there is no memory.
Object* Object::Clone() const noexcept { return new (std::nothrow) Object(); }
// Every default offers nothing: empty strings and lists, zero counts, kParameterNotOffered, -1 for
// a group member and false from each get and set, so a subclass overrides only what it offers.
PluginString Object::GetName() const noexcept { return {}; }
PluginString Object::GetVersion() const noexcept { return {}; }
PluginString Object::GetDescription() const noexcept { return {}; }
int Object::GetEntryCount() const noexcept { return 0; }
PluginString Object::GetEntryName(int) const noexcept { return {}; }
int Object::GetParameterCount() const noexcept { return 0; }
PluginString Object::GetParameterName(int) const noexcept { return {}; }
PluginStringList Object::GetParameterOptions(int) const noexcept { return {}; }
PluginString Object::GetParameterLabel(int) const noexcept { return {}; }
int Object::GetParameterType(int) const noexcept { return kParameterNotOffered; }
bool Object::GetParameterValueA(int, void*) const noexcept { return false; }
bool Object::GetParameterValueB(int, void*) const noexcept { return false; }
bool Object::GetRealParameter(int, float*) const noexcept { return false; }
bool Object::GetIntegerParameter(int, int*) const noexcept { return false; }
bool Object::GetParameterValueC(int, void*) const noexcept { return false; }
bool Object::GetParameterValueD(int, void*) const noexcept { return false; }
bool Object::GetParameterValueE(int, void*) const noexcept { return false; }
bool Object::SetRealParameter(int, float) noexcept { return false; }
bool Object::SetIntegerParameter(int, int) noexcept { return false; }
bool Object::SetParameterValueF(int, const void*) noexcept { return false; }
int Object::GetGroupCount() const noexcept { return 0; }
PluginString Object::GetGroupName(int) const noexcept { return {}; }
int Object::GetGroupParameterCount(int) const noexcept { return 0; }
int Object::GetGroupParameterIndex(int, int) const noexcept { return -1; }

void Object::DeleteObject(Object* object) const noexcept { delete object; }

void Object::DeleteStringList(PluginStringList& list) const noexcept {
    // Empty the caller's list first, so it never points at freed memory.
    PluginString* items = list.items;
    const std::int32_t count = list.count;
    list.items = nullptr;
    list.count = 0;
    // A list with no array has nothing to free; its count is then ignored.
    if (items == nullptr) return;
    // Items go first, each through DeleteString, and then the array that held them.
    for (std::int32_t i = 0; i < count; ++i) DeleteString(items[i]);
    delete[] items;
}

void Object::DeleteString(PluginString& string) const noexcept {
    char* text = string.text;
    // Nulling before freeing makes a second DeleteString on the same string do nothing, since
    // delete[] of null is a no-op.
    string.text = nullptr;
    delete[] text;
}

int Object::FindEntry(const char* name) const noexcept {
    return FindByName(*this, name, &Object::GetEntryCount, &Object::GetEntryName);
}

// Example: with parameters "Turbulence" and "Octaves", FindParameter("Octaves") frees the copy of
// "Turbulence", matches the second copy, frees it too and returns 1.
int Object::FindParameter(const char* name) const noexcept {
    return FindByName(*this, name, &Object::GetParameterCount, &Object::GetParameterName);
}

void Texture::Evaluate(const TextureEvaluationContext* context) const noexcept {
    // A null context or colour writes nothing; otherwise the three channels are set to 0, which is
    // black.
    if (context == nullptr || context->colour == nullptr) return;
    context->colour[0] = context->colour[1] = context->colour[2] = 0.0f;
}

} // namespace TheaPlugin
