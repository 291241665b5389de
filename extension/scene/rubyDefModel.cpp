/*
 * Fills rubyDefModel instances by running the geometry walk over a host model's top-level
 * entities, its current selection, or each of its component definitions. FillFromEntities and
 * FillFromSelection both hand Fill the top collection with an identity transformation and the
 * plain material, and they never ignore layers. CollectDefinitions makes one new model per
 * definition that has a visible non-group instance. It shares a single plain material and a single
 * MaterialAdapters set across those models, and it decides from host attributes whether each walk
 * ignores layers. Every walk ends with GiveBackRoom, whatever it returned.
 */
#include "rubyDefModel.h"

#include "Dictionary.h"
#include "GeometryWalk.h"
#include "RubyCalls.h"
#include "StringUtils.h"
#include "WalkReads.h"
#include "rubyMaterial.h"

#include <optional>

namespace orvelle::ruby {
namespace {

// The first instance of the definition that is no group and is visible, or nil.
VALUE FirstVisibleInstance(VALUE definition) {
    // The instance count is read first, so a definition with none (or one whose count cannot be
    // read as an int) costs no fetch of the instance array.
    const RubyDictionary& d = walk::Ids();
    int count = 0;
    if (!TryValueToInt(RubyCall0(definition, d.id_count_instances), count) || count == 0) return Qnil;
    const VALUE instances = RubyCall0(definition, d.id_instances);
    // An answer that is not an array is treated as having no instances.
    if (!RB_TYPE_P(instances, T_ARRAY)) return Qnil;
    for (long i = 0; i < RARRAY_LEN(instances); ++i) {
        const VALUE instance = rb_ary_entry(instances, i);
        // Groups are skipped even when visible, so a definition placed only as groups yields nil
        // and is left out of CollectDefinitions.
        if (walk::IsA(instance, d.cls_Sketchup_Group)) continue;
        if (RubyCall0(instance, d.id_visible_p) == Qtrue) return instance;
    }
    return Qnil;
}

bool IgnoresAllLayers(RubyValueSet* set, VALUE hostModel) {
    // Only a stored Ruby true counts; any other value, such as 1 or a text, reads as false.
    return GetAttribute(set, hostModel, "Orvelle", "IgnoreAllDefinitionVisibility") == Qtrue;
}

bool IgnoresLayers(RubyValueSet* set, VALUE definition) {
    return GetAttribute(set, definition, "Orvelle", "IgnoreDefinitionVisibility") == Qtrue;
}

} // namespace

bool rubyDefModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    return Fill(walk::GeometryWalk::TopCollection(hostModel, false), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library, false);
}

bool rubyDefModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(walk::GeometryWalk::TopCollection(hostModel, true), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library, false);
}

bool rubyDefModel::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library,
                        bool ignoreLayers, walk::MaterialAdapters* adapters) {
    // The result is kept rather than returned at once so that GiveBackRoom runs after every walk,
    // filled or not.
    const bool filled =
        walk::GeometryWalk(*this, *this, this, library, ignoreLayers, adapters).Fill(container, transformation, parent);
    GiveBackRoom();
    return filled;
}

thea::DefinitionModels rubyDefModel::CollectDefinitions(VALUE hostModel, iface::ILibrary* library) {
    thea::DefinitionModels result;
    // Made once for the whole build and passed to every definition's walk, so all definitions
    // share one plain material and one set of material adapters.
    const reference_pointer<rubyMaterial> plain = walk::GeometryWalk::PlainMaterial(Owner());
    walk::MaterialAdapters adapters(library, Owner());
    const RubyDictionary& d = walk::Ids();
    const VALUE definitions = RubyCall0(hostModel, d.id_definitions);
    int length = 0;
    // When the definition count cannot be read as an int, the build answers with no definitions at
    // all.
    if (!TryValueToInt(RubyCall0(definitions, d.id_length), length)) return result;
    // The model's switch holds for every definition: asked once a build, when the first
    // definition with a visible instance needs it, not once a definition.
    std::optional<bool> ignoreAll;
    for (int i = 0; i < length; ++i) {
        const VALUE definition = RubyCall1(definitions, d.id_aref, INT2FIX(i));
        // A nil entry or a definition without a visible non-group instance is skipped before any
        // model is made for it.
        if (NIL_P(definition) || NIL_P(FirstVisibleInstance(definition))) continue;
        reference_pointer<rubyDefModel> model(new rubyDefModel(Owner()));
        int id = 0;
        // When the definition's id cannot be read, the model made above is dropped and nothing for
        // this definition reaches the result.
        if (!TryValueToInt(RubyCall0(definition, d.id_entityID), id)) continue;
        model->definitionId = id;
        model->name = SanitizeXmlText(RubyStringBytes(RubyCall0(definition, d.id_name)));
        // The model-wide switch is read through the first kept model's value set and then reused;
        // a definition's own switch can only add to it, never cancel it.
        if (!ignoreAll) ignoreAll = IgnoresAllLayers(model->Values(), hostModel);
        const bool ignore = *ignoreAll || IgnoresLayers(model->Values(), definition);
        model->Fill(definition, walk::Identity(), plain.get(), library, ignore, &adapters);
        result.emplace_back(model.get());
    }
    return result;
}

} // namespace orvelle::ruby
