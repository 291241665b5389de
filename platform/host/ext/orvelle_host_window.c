/* The host's main window and message loop on this platform: a GTK top-level
 * window titled "<model> - SketchUp" (when a display is present) and a pump
 * of the GLib main context. The pump keeps the interpreter's lock on purpose:
 * handlers dispatched from it (the GUI library's wx events) call back into
 * Ruby, which is only allowed while the lock is held. */
#include <ruby.h>
#include <gtk/gtk.h>
#include <stdlib.h>

static GtkWidget* main_window;
static int gtk_ready = -1;

static int display_present(void) {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

static int ensure_gtk(void) {
    if (gtk_ready < 0) gtk_ready = display_present() && gtk_init_check(NULL, NULL);
    return gtk_ready;
}

static void on_destroy(GtkWidget* widget, gpointer data) {
    (void)widget;
    (void)data;
    main_window = NULL;
}

static VALUE window_open(VALUE self, VALUE title) {
    const char* text = StringValueCStr(title);
    if (main_window) {
        gtk_window_set_title(GTK_WINDOW(main_window), text);
        return Qtrue;
    }
    if (!ensure_gtk()) return Qfalse;
    main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(main_window), text);
    gtk_window_set_default_size(GTK_WINDOW(main_window), 1024, 768);
    g_signal_connect(main_window, "destroy", G_CALLBACK(on_destroy), NULL);
    gtk_widget_show_all(main_window);
    return Qtrue;
}

static VALUE window_is_open(VALUE self) {
    return main_window ? Qtrue : Qfalse;
}

static VALUE window_title(VALUE self) {
    const char* text = main_window ? gtk_window_get_title(GTK_WINDOW(main_window)) : NULL;
    return text ? rb_utf8_str_new_cstr(text) : Qnil;
}

static VALUE window_set_title(VALUE self, VALUE title) {
    const char* text = StringValueCStr(title);
    if (!main_window) return Qfalse;
    gtk_window_set_title(GTK_WINDOW(main_window), text);
    return Qtrue;
}

static VALUE window_close(VALUE self) {
    if (!main_window) return Qfalse;
    gtk_widget_destroy(main_window);
    while (g_main_context_iteration(NULL, FALSE))
        ;
    return Qtrue;
}

static gboolean on_deadline(gpointer flag) {
    *(int*)flag = 1;
    return G_SOURCE_REMOVE;
}

/* pump(seconds): dispatches what is pending; with seconds > 0 keeps waiting
 * for events until that time has passed. Answers the number of iterations. */
static VALUE window_pump(VALUE self, VALUE seconds) {
    double wait = NUM2DBL(seconds);
    long iterations = 0;
    if (!(wait > 0.0)) {
        while (g_main_context_iteration(NULL, FALSE)) ++iterations;
        return LONG2NUM(iterations);
    }
    if (wait > 3600.0) wait = 3600.0;
    int done = 0;
    guint source = g_timeout_add((guint)(wait * 1000.0 + 0.5), on_deadline, &done);
    while (!done) {
        g_main_context_iteration(NULL, TRUE);
        ++iterations;
    }
    (void)source;
    return LONG2NUM(iterations);
}

RUBY_FUNC_EXPORTED void Init_orvelle_host_window(void) {
    VALUE mod = rb_define_module("OrvelleHostWindow");
    rb_define_module_function(mod, "open", window_open, 1);
    rb_define_module_function(mod, "open?", window_is_open, 0);
    rb_define_module_function(mod, "title", window_title, 0);
    rb_define_module_function(mod, "set_title", window_set_title, 1);
    rb_define_module_function(mod, "close", window_close, 0);
    rb_define_module_function(mod, "pump", window_pump, 1);
}
