/*
 * The out-of-line host reads shared by the walks. The Raw forms call straight into Ruby, so an
 * error jumps to the caller's protection. Number and Metres each open a protection of their own
 * and answer 0 when the read fails.
 */
#include "WalkReads.h"

#include "RubyCalls.h"
#include "RubyValueSet.h"
#include "rubyLight.h"

namespace orvelle::ruby::walk {

double ConvertedFloat(VALUE value) {
    const VALUE converted = Raw(value, Ids().id_to_f);
    // `to_f` may answer a Float or any other value NUM2DBL accepts.
    return RB_FLOAT_TYPE_P(converted) ? RFLOAT_VALUE(converted) : NUM2DBL(converted);
}

double RawMetres(VALUE value) {
    // A Float is taken as inches and converted here without a host call: 10.0 gives 0.254.
    if (RB_FLOAT_TYPE_P(value)) return RFLOAT_VALUE(value) * 0.0254;
    const VALUE converted = Raw(value, Ids().id_to_m);
    return RB_FLOAT_TYPE_P(converted) ? RFLOAT_VALUE(converted) : NUM2DBL(converted);
}

float Number(VALUE value) {
    double out = 0;
    Protect([&] {
        // If RawFloat raises, this assignment never runs and 0 is returned.
        out = RawFloat(value);
        return Qnil;
    });
    return static_cast<float>(out);
}

float Metres(VALUE value) {
    double out = 0;
    Protect([&] {
        out = RawMetres(value);
        return Qnil;
    });
    return static_cast<float>(out);
}

VALUE ElementsOf(VALUE collection, long& length) {
    const RubyDictionary& d = Ids();
    // The array path is used only when `to_a` is answered with a real Array.
    if (rb_respond_to(collection, d.id_to_a)) {
        const VALUE all = RubyCall0(collection, d.id_to_a);
        if (RB_TYPE_P(all, T_ARRAY)) {
            length = RARRAY_LEN(all);
            return all;
        }
    }
    int count = 0;
    // Otherwise the length comes from `length`, and a value that does not convert gives 0
    // elements.
    length = TryValueToInt(RubyCall0(collection, d.id_length), count) ? count : 0;
    return Qnil;
}

VALUE ElementCalled(VALUE collection, long i) {
    // Each element is fetched with `collection[i]`, which costs one host call per index.
    return RubyCall1(collection, Ids().id_aref, LONG2FIX(i));
}

bool ReadLightKind(VALUE entity, int& kind) {
    // The set, and with it every holder the read registers, lasts only for this call.
    RubyValueSet set;
    return rubyLight::ReadKind(&set, entity, kind);
}

} // namespace orvelle::ruby::walk
