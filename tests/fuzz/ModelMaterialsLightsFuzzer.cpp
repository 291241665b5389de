// Any values stored as a model's render materials and lights, of any kind a model file holds, read by the scene
// build a render starts: a face painted on both sides with one material ("KT_mat", "KT_Mat_c<n>"), a point, a spot
// and a projector light placed once each ("KT_Light" and "Kerkythea" of their definitions) and the model's own
// "KT_Light" (the sun).
//
// Each line of the input stores one value: holder, TAB, dictionary, TAB, key, TAB, then the value as the model
// settings' target reads it (i<integer text>, f<float text>, s<string bytes>, t, F, n, a<float>,<float>...). The
// holder is one letter: m the material, p the point light, s the spot light, r the projector light, k the model.
#include "SceneBuildFuzz.h"

#include "RubyCalls.h"
#include "RubyError.h"
#include "StoredValues.h"

namespace {

// A new model holding the material, the three lights and the face, and the holders by their letters.
VALUE MakeModel() {
    return orvelle::testkit::Eval(
        "Sketchup.file_new; m = Sketchup.active_model; "
        "material = m.materials.add('Fuzzed'); "
        "face = m.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0], [0, 100, 0]); "
        "face.material = material; face.back_material = material; "
        "lights = [6, 7, 8].map { |kind| "
        "  d = m.definitions.add(\"Lamp #{kind}\"); d.set_attribute('Kerkythea', 'Light_GUID', kind); "
        "  d.entities.add_line([0, 0, 0], [1, 0, 0]); "
        "  m.entities.add_instance(d, Geom::Transformation.new([10 * kind, -100, 50])); d }; "
        "$fuzzed_holders = { 'm' => material, 'p' => lights[0], 's' => lights[1], 'r' => lights[2], 'k' => m }");
}

// holder TAB dictionary TAB key TAB value; a line without three tabs or of no holder stores nothing.
void Store(VALUE holders, std::string_view line) {
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        field = line.substr(0, tab);
        line = line.substr(tab + 1);
    }
    const VALUE holder = rb_hash_aref(holders, fuzz_values::Text(fields[0]));
    if (NIL_P(holder)) return;
    try {
        orvelle::ruby::RubyCall3(holder, rb_intern("set_attribute"), fuzz_values::Text(fields[1]),
                                 fuzz_values::Text(fields[2]), fuzz_values::Value(line));
    } catch (const orvelle::ruby::RubyError&) {
        // A value the host itself would not store is no setting a model can hold.
    }
}

} // namespace

VALUE fuzz_build::StoreInput(std::string_view input) {
    const VALUE holders = MakeModel();
    while (!input.empty()) Store(holders, fuzz_files::FirstLine(input));
    return orvelle::testkit::Eval("Sketchup.active_model");
}
