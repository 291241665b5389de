/*
 * Walks a collection's groups and component instances depth first, sending each one marked as a
 * light at the transformation accumulated so far and descending into the others. Each frame
 * carries what was found below it, passed up by Leave through Tell. A collection with no light and
 * nothing skipped goes into dark_, so later placements of it are passed over. Every host value
 * kept in dark_ or definitions_ is also pushed onto held_, which keeps the collector from freeing
 * it.
 */
#include "LightWalk.h"

#include "PlacedLight.h"
#include "PlacementMatrix.h"
#include "RubyCalls.h"
#include "WalkReads.h"

namespace orvelle::ruby::walk {

LightWalk::LightWalk(iface::IMarkList* owner) : owner_(owner), held_(rb_ary_new()) {
    // Registered so the collector treats held_ as a root while the walk lives; the destructor
    // unregisters it.
    rb_gc_register_address(&held_);
}

LightWalk::~LightWalk() {
    rb_gc_unregister_address(&held_);
}

void LightWalk::Along(VALUE entities, VALUE transformation) {
    Enter(entities, transformation);
    stack_.Run(*this);
}

void LightWalk::Enter(VALUE entities, VALUE transformation) {
    Frame* frame = NIL_P(entities) ? nullptr : stack_.Enter(entities, entities, transformation);
    if (!frame) {
        // A nil collection counts as complete; one the stack refuses makes the frame below
        // incomplete, so neither that frame nor its ancestors are cached as dark.
        Tell(stack_.Top(), Found{false, NIL_P(entities)});
        return;
    }
    stack_.Hold(entities);
    stack_.Hold(transformation);
    frame->all = ElementsOf(entities, frame->length);
    stack_.Hold(frame->all);
}

bool LightWalk::Advance(Frame& frame) {
    const RubyDictionary& d = Ids();
    while (frame.next < frame.length) {
        const VALUE element = ElementAt(frame.entities, frame.all, frame.next++);
        const bool group = IsA(element, d.cls_Sketchup_Group);
        if (!group && !IsA(element, d.cls_Sketchup_ComponentInstance)) continue;
        int kind = -1;
        VALUE inner = Qnil;
        if (group) {
            // Groups are read one by one; instances share their definition's mark, read once.
            if (!ReadLightKind(element, kind)) kind = -1;
        } else {
            const Definition& definition = DefinitionOf(element);
            kind = definition.marked ? definition.kind : -1;
            inner = definition.entities;
        }
        if (kind >= 0) {
            frame.found.light = true;
            ExportPlacedLight(element, frame.transformation, owner_);
            continue;
        }
        if (group) inner = RubyCall0(element, d.id_entities);
        if (dark_.count(inner)) continue;
        Enter(inner, Times(frame.transformation, element));
        return true;
    }
    return false;
}

void LightWalk::Leave(Frame& frame) {
    const Found found = frame.found;
    // The second result of insert keeps a collection from being pushed onto held_ twice.
    if (!found.light && found.complete && dark_.insert(frame.entities).second) rb_ary_push(held_, frame.entities);
    Tell(stack_.BelowTop(), found);
}

void LightWalk::Tell(Frame* frame, const Found& below) {
    if (!frame) return;
    Found& found = frame->found;
    found.light = found.light || below.light;
    found.complete = found.complete && below.complete;
}

const LightWalk::Definition& LightWalk::DefinitionOf(VALUE instance) {
    const RubyDictionary& d = Ids();
    const VALUE definition = RubyCall0(instance, d.id_definition);
    const auto [at, first] = definitions_.try_emplace(definition);
    if (first) {
        rb_ary_push(held_, definition);
        at->second.marked = ReadLightKind(instance, at->second.kind);
        at->second.entities = RubyCall0(definition, d.id_entities);
        rb_ary_push(held_, at->second.entities);
    }
    return at->second;
}

} // namespace orvelle::ruby::walk
