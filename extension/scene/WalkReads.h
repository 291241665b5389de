#pragma once
// The host reads the geometry walk and the light walk share. A million-triangle model
// means millions of host calls, so they read the host as a lean script would: method ids
// and host classes from the extension's table, Float coordinates read as they are.

#include "RubyDictionary.h"

#include <ruby.h>

namespace orvelle::ruby::walk {

inline const RubyDictionary& Ids() {
    static const RubyDictionary* table = RubyDictionary::Instance();
    return *table;
}

// The class itself is asked first: nearly every element is an instance of exactly the
// class asked, and the ancestor search costs more than the rest of the test.
inline bool IsA(VALUE value, VALUE hostClass) {
    return CLASS_OF(value) == hostClass || RTEST(rb_obj_is_kind_of(value, hostClass));
}

// Inside a protected section only: a Ruby error jumps straight to its protection.
inline VALUE Raw(VALUE receiver, ID method) {
    return rb_funcallv(receiver, method, 0, nullptr);
}
inline VALUE Raw(VALUE receiver, ID method, VALUE argument) {
    return rb_funcallv(receiver, method, 1, &argument);
}

[[gnu::noinline]] double ConvertedFloat(VALUE value);

// A number as the host's `to_f` answers it; a Float is its own answer. Read for every
// coordinate of every point, so the Float's own case is kept short enough to inline.
inline double RawFloat(VALUE value) {
    return RB_FLOAT_TYPE_P(value) ? RFLOAT_VALUE(value) : ConvertedFloat(value);
}
// A length in metres as the host's `to_m` answers it: inches times 0.0254.
double RawMetres(VALUE value);

// The same two, each in a protected section of its own.
float Number(VALUE value);
float Metres(VALUE value);

// The elements of an entity collection in index order, as one array when the
// collection hands itself out whole; nil otherwise, `length` then being its length.
VALUE ElementsOf(VALUE collection, long& length);
VALUE ElementCalled(VALUE collection, long i);
inline VALUE ElementAt(VALUE collection, VALUE all, long i) {
    return NIL_P(all) ? ElementCalled(collection, i) : rb_ary_entry(all, i);
}

// "Light_GUID" of the instance's definition (of the entity itself when it is no
// component instance), or nothing when it holds no integer.
bool ReadLightKind(VALUE entity, int& kind);

} // namespace orvelle::ruby::walk
