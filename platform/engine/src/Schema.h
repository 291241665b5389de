// The engine's object kinds: every kind of object the scene may hold, its typed
// parameters, its fixed children and the commands it answers. Anything not in
// this table is refused, so a misspelt path or message fails loudly.
#pragma once
#include <string>
#include <vector>

#include "Value.h"

namespace kt {

struct ParamSpec {
    const char* name;
    ValueType type;
    const char* initial; // text form of the starting value
};

struct ChildSpec {
    const char* name;
    const char* kind;
    // A slot keeps its own name and holds one object that "Set <kind>" replaces
    // ("Radiance/Set Constant Texture" gives "Radiance/Constant Texture").
    bool slot;
};

enum class AddNaming { None, Numbered, ByKind };

struct KindSpec {
    const char* kind;
    const char* role; // kinds of one role replace each other through "Set <kind>"
    std::vector<ParamSpec> params;
    std::vector<ChildSpec> children;
    std::vector<const char*> commands;
    const char* addRole = nullptr; // "Add <kind>" accepts kinds of this role
    AddNaming addNaming = AddNaming::None;
    bool weightedEntries = false; // every added entry gets a "Weight #n"
    // Takes further real and integer parameters of any name: the parameters of
    // a plug-in, which only the plug-in knows.
    bool openParams = false;
};

class Schema {
public:
    static const KindSpec* Find(const std::string& kind);
    // The empty kind of a role ("Null Texture" for "Texture"), null when the role has none.
    static const char* NullKindOf(const std::string& role);
    static const ParamSpec* FindParam(const KindSpec& kind, const std::string& name);
    static bool HasCommand(const KindSpec& kind, const std::string& command);
};

} // namespace kt
