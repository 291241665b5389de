/* Stands in for the extension module in loader tests: an OrvelleLib class
 * whose term records its arguments in $orvelle_term_args. */
#include <ruby.h>

static VALUE lib_term(VALUE self, VALUE folder, VALUE handshake) {
    rb_gv_set("$orvelle_term_args", rb_ary_new_from_args(2, folder, handshake));
    return Qtrue;
}

RUBY_FUNC_EXPORTED void Init_OrvelleLib2014(void) {
    VALUE klass = rb_define_class("OrvelleLib", rb_cObject);
    rb_define_method(klass, "term", lib_term, 2);
}
