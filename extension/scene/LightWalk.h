#pragma once
// The light-only walk. A light is a group or component instance marked as one: any
// other element (faces above all) is passed over without a host call, as a face or
// image marked as a light has no placement to send it at. The walk does not change the
// model, so a definition's mark and entities are read once per walk, and a collection
// found to hold no light is not walked again: a model's geometry sits mostly in
// components placed many times.

#include "CollectionStack.h"

#include "IMarkList.h"

#include <ruby.h>

#include <unordered_map>
#include <unordered_set>

namespace orvelle::ruby::walk {

class LightWalk {
public:
    explicit LightWalk(iface::IMarkList* owner);
    ~LightWalk();
    LightWalk(const LightWalk&) = delete;
    LightWalk& operator=(const LightWalk&) = delete;

    // Sends every light of the collection and of the groups and instances inside it.
    void Along(VALUE entities, VALUE transformation);

private:
    struct Found {
        bool light = false;   // an element under it is marked as a light
        bool complete = true; // no placement under it was skipped as placing itself
    };

    // A component definition's light mark and entities, read once per walk.
    struct Definition {
        bool marked = false;
        int kind = -1;
        VALUE entities = Qnil;
    };

    // One collection being walked; its values are held by the stack meanwhile.
    struct Frame {
        Frame(VALUE entities, VALUE transformation) : entities(entities), transformation(transformation) {}
        VALUE entities;
        VALUE transformation;
        VALUE all = Qnil;
        long length = 0;
        long next = 0;
        Found found;
    };
    friend class CollectionStack<Frame>;

    void Enter(VALUE entities, VALUE transformation);
    // The frame's next group or instance: a light is sent, any other placement is
    // walked in a frame of its own above this one. False once there is none.
    bool Advance(Frame& frame);
    void Leave(Frame& frame);
    // What was found below a frame, told to it.
    static void Tell(Frame* frame, const Found& below);
    const Definition& DefinitionOf(VALUE instance);

    iface::IMarkList* owner_;
    CollectionStack<Frame> stack_;
    VALUE held_; // the host values of the tables below, for the walk
    std::unordered_set<VALUE> dark_;
    std::unordered_map<VALUE, Definition> definitions_;
};

} // namespace orvelle::ruby::walk
