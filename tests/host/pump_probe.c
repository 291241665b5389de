/* A native test extension: schedules a GLib timeout whose handler calls a
 * Ruby block, so a test can see Ruby called from inside the host's pump. */
#include <ruby.h>
#include <glib.h>

static VALUE pending_block = Qnil;

static VALUE call_block(VALUE block) {
    return rb_funcall(block, rb_intern("call"), 0);
}

static gboolean on_timeout(gpointer data) {
    int state = 0;
    VALUE block = pending_block;
    pending_block = Qnil;
    if (!NIL_P(block)) rb_protect(call_block, block, &state);
    if (state) rb_set_errinfo(Qnil);
    return G_SOURCE_REMOVE;
}

static VALUE probe_schedule(VALUE self, VALUE milliseconds) {
    pending_block = rb_block_proc();
    g_timeout_add((guint)NUM2UINT(milliseconds), on_timeout, NULL);
    return Qtrue;
}

RUBY_FUNC_EXPORTED void Init_pump_probe(void) {
    VALUE mod = rb_define_module("PumpProbe");
    rb_gc_register_address(&pending_block);
    rb_define_module_function(mod, "schedule", probe_schedule, 1);
}
