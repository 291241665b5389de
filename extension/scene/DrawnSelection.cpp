/*
 * Answers, without recursion, whether a selection would draw anything. Meet queues each collection
 * once and pins it in held_ so it stays alive while it waits. HoldsGeometry pops collections and
 * tests each element's visibility. It returns true at the first visible face or image. Visible
 * groups queue their entities, and component instances queue their definition's entities unless
 * the definition is a light.
 */
#include "DrawnSelection.h"

#include "RubyCalls.h"
#include "VisibilityTest.h"
#include "WalkReads.h"
#include "rubyLight.h"

namespace orvelle::ruby::walk {

void DrawnSelection::Meet(VALUE collection) {
    // Nil and already-met collections are ignored, so a definition placed by many instances is
    // looked through only once.
    if (NIL_P(collection) || !met_.insert(collection).second) return;
    held_.push_back(std::make_unique<SmartRubyPointer>(holder_.Values(), collection));
    waiting_.push_back(collection);
}

bool DrawnSelection::HoldsGeometry(VALUE selection) {
    const RubyDictionary& d = Ids();
    VisibilityTest visibility(holder_, false);
    Meet(selection);
    while (!waiting_.empty()) {
        const VALUE collection = waiting_.back();
        waiting_.pop_back();
        long length = 0;
        SmartRubyPointer elements(holder_.Values(), ElementsOf(collection, length));
        for (long i = 0; i < length; ++i) {
            const VALUE element = ElementAt(collection, elements.Value(), i);
            if (NIL_P(element)) continue;
            // 0: nothing drawn, 1: drawn, 2: a group or instance to look into.
            int found = 0;
            Protect([&] {
                if (!visibility.Passes(element)) return Qnil;
                if (IsA(element, d.cls_Sketchup_Face) || IsA(element, d.cls_Sketchup_Image))
                    found = 1;
                else if (IsA(element, d.cls_Sketchup_Group) || IsA(element, d.cls_Sketchup_ComponentInstance))
                    found = 2;
                return Qnil;
            });
            if (found == 1) return true;
            if (found != 2) continue;
            // A group's entities are queued directly. An instance goes through its definition so
            // that a light's definition can be recognised and left out.
            if (IsA(element, d.cls_Sketchup_Group)) {
                Meet(RubyCall0(element, d.id_entities));
                continue;
            }
            SmartRubyPointer definition(holder_.Values(), RubyCall0(element, d.id_definition));
            if (!rubyLight::IsLight(holder_.Values(), definition.Value()))
                Meet(RubyCall0(definition.Value(), d.id_entities));
        }
    }
    // Every reachable collection was looked through and none held a visible face or image.
    return false;
}

} // namespace orvelle::ruby::walk
