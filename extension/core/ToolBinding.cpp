/*
 * Exposes native tools to Ruby as typed-data objects. DefineToolClass creates a Ruby class whose
 * allocator makes an empty wrapper. Its initialize then fills the wrapper with a tool from the
 * factory stored for that class, or for its nearest registered ancestor. BindToolProtocol defines
 * the host's tool callbacks on a class, and each one forwards through EnterFromRuby to the wrapped
 * ui::RubyTool. The factory map is shared state keyed by class VALUE, so a class must be
 * registered before its objects are initialized. Protocol calls made before initialize throw a
 * RuntimeError RubyError.
 */
#include "ToolBinding.h"

#include "RubyCalls.h"
#include "RubyTool.h"

#include <map>

namespace orvelle::ruby {
namespace {

// Bits of the host's mouse flags that MouseButtonOfFlags tests; the left bit is checked first.
constexpr int kLeftButtonMask = 1;
constexpr int kRightButtonMask = 2;

// GC mark callback: the wrapped tool marks the Ruby values it holds, and an uninitialized wrapper
// with null data marks nothing.
void MarkTool(void* data) {
    if (data) static_cast<ui::RubyTool*>(data)->MarkAll();
}

// Deleting a null pointer does nothing, so a wrapper that never reached initialize is freed
// without effect.
void FreeTool(void* data) {
    delete static_cast<ui::RubyTool*>(data);
}

// Reports only the size of the tool object itself, and zero before initialize.
size_t SizeOfTool(const void* data) {
    return data ? sizeof(ui::RubyTool) : 0;
}

// ToolOfValue checks objects against this type, so only objects of classes made by DefineToolClass
// (and their subclasses) yield a tool.
const rb_data_type_t kToolType = {
    "OrvelleTool",
    {MarkTool, FreeTool, SizeOfTool, nullptr, {}},
    nullptr,
    nullptr,
    0, // not write-barrier protected: marked on every minor collection
};

// The factory of each tool class, by class.
std::map<VALUE, ToolFactory>& Factories() {
    // A function-local static is built on first use, so registration works whatever order static
    // initializers run in.
    static std::map<VALUE, ToolFactory> factories;
    return factories;
}

// The tool is not made here but in Initialize, where the factory can be chosen by the object's
// actual class.
VALUE Allocate(VALUE klass) {
    return TypedData_Wrap_Struct(klass, &kToolType, nullptr);
}

// An object that already holds a tool is returned unchanged, so calling initialize again keeps the
// first tool. For example, with Ruby class B < A where only A is registered, the loop looks up B,
// then A, and uses A's factory. The loop stops once rb_class_superclass returns nil.
VALUE Initialize(VALUE self) {
    return EnterFromRuby([self] {
        if (RTYPEDDATA_DATA(self)) return self;
        VALUE klass = rb_obj_class(self);
        auto found = Factories().end();
        // A subclass made in Ruby gets the tool of its nearest defined ancestor.
        for (VALUE k = klass; !NIL_P(k) && found == Factories().end(); k = rb_class_superclass(k))
            found = Factories().find(k);
        // Reached when no class up to the root of the chain is in the map.
        if (found == Factories().end()) throw RubyError::New(rb_eTypeError, "not an Orvelle tool class");
        // From here the wrapper owns the factory's tool, and FreeTool deletes it.
        RTYPEDDATA_DATA(self) = found->second();
        return self;
    });
}

// ToolOfValue returns null both for non-tool values and for wrappers not yet initialized, so both
// cases end in this error.
ui::RubyTool& ToolOf(VALUE self) {
    ui::RubyTool* tool = ToolOfValue(self);
    if (!tool) throw RubyError::New(rb_eRuntimeError, "tool used before initialize");
    return *tool;
}

// One forwarding method per protocol entry; each runs the tool operation as a Ruby entry.
#define ORVELLE_FORWARD(body) return EnterFromRuby([&]() -> VALUE { return body; })

VALUE Activate(VALUE self) {
    ORVELLE_FORWARD(ToolOf(self).Activate());
}
VALUE Deactivate(VALUE self, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).Deactivate(view));
}
VALUE Suspend(VALUE self, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).Suspend(view));
}
VALUE Resume(VALUE self, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).Resume(view));
}
VALUE OnMouseMove(VALUE self, VALUE flags, VALUE x, VALUE y, VALUE view) {
    // The protocol passes no button to mouse moves, so it is derived from the flags, which are
    // also forwarded raw.
    ORVELLE_FORWARD(ToolOf(self).OnMouseMove(MouseButtonOfFlags(ValueToInt(flags)), flags, x, y, view));
}
// The protocol has a method of each button event per button: 1 is the left button, 2 the right one.
template <int Button>
VALUE OnButtonDown(VALUE self, VALUE flags, VALUE x, VALUE y, VALUE view) {
    // The template argument fixes the button for each defined method, giving one C function per
    // button.
    ORVELLE_FORWARD(ToolOf(self).OnButtonDown(Button, flags, x, y, view));
}
template <int Button>
VALUE OnButtonUp(VALUE self, VALUE flags, VALUE x, VALUE y, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnButtonUp(Button, flags, x, y, view));
}
template <int Button>
VALUE OnButtonDoubleClick(VALUE self, VALUE flags, VALUE x, VALUE y, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnButtonDoubleClick(Button, flags, x, y, view));
}
VALUE OnKeyUp(VALUE self, VALUE key, VALUE repeat, VALUE flags, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnKeyUp(key, repeat, flags, view));
}
VALUE OnKeyDown(VALUE self, VALUE key, VALUE repeat, VALUE flags, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnKeyDown(key, repeat, flags, view));
}
VALUE OnCancel(VALUE self, VALUE reason, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnCancel(reason, view));
}
VALUE Draw(VALUE self, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).Draw(view));
}
VALUE OnSetCursor(VALUE self) {
    ORVELLE_FORWARD(ToolOf(self).OnSetCursor());
}
VALUE EnableVCB(VALUE self) {
    ORVELLE_FORWARD(ToolOf(self).EnableVCB());
}
VALUE OnUserText(VALUE self, VALUE text, VALUE view) {
    ORVELLE_FORWARD(ToolOf(self).OnUserText(text, view));
}
VALUE GetExtents(VALUE self) {
    ORVELLE_FORWARD(ToolOf(self).GetExtents());
}

#undef ORVELLE_FORWARD

} // namespace

// If a class with this name already exists with the same superclass, rb_define_class returns it
// and the factory below replaces the earlier one.
VALUE DefineToolClass(const char* name, ToolFactory factory) {
    VALUE klass = rb_define_class(name, rb_cObject);
    rb_define_alloc_func(klass, Allocate);
    rb_define_method(klass, "initialize", Initialize, 0);
    // Classes are never collected and are pinned here, so the key stays valid.
    rb_gc_register_mark_object(klass);
    Factories()[klass] = factory;
    return klass;
}

// Arities count the Ruby arguments without self; for example, onMouseMove receives flags, x, y and
// view, so 4.
void BindToolProtocol(VALUE klass) {
    rb_define_method(klass, "activate", Activate, 0);
    rb_define_method(klass, "deactivate", Deactivate, 1);
    rb_define_method(klass, "suspend", Suspend, 1);
    rb_define_method(klass, "resume", Resume, 1);
    rb_define_method(klass, "onMouseMove", OnMouseMove, 4);
    rb_define_method(klass, "onLButtonDown", OnButtonDown<1>, 4);
    rb_define_method(klass, "onRButtonDown", OnButtonDown<2>, 4);
    rb_define_method(klass, "onLButtonUp", OnButtonUp<1>, 4);
    rb_define_method(klass, "onRButtonUp", OnButtonUp<2>, 4);
    rb_define_method(klass, "onLButtonDoubleClick", OnButtonDoubleClick<1>, 4);
    rb_define_method(klass, "onRButtonDoubleClick", OnButtonDoubleClick<2>, 4);
    rb_define_method(klass, "onKeyUp", OnKeyUp, 4);
    rb_define_method(klass, "onKeyDown", OnKeyDown, 4);
    rb_define_method(klass, "onCancel", OnCancel, 2);
    rb_define_method(klass, "draw", Draw, 1);
    rb_define_method(klass, "onSetCursor", OnSetCursor, 0);
    rb_define_method(klass, "enableVCB?", EnableVCB, 0);
    rb_define_method(klass, "onUserText", OnUserText, 2);
    rb_define_method(klass, "getExtents", GetExtents, 0);
}

// rb_typeddata_is_kind_of is false for anything that is not typed data of this type, such as an
// Integer, so any value may be passed.
ui::RubyTool* ToolOfValue(VALUE value) {
    if (!rb_typeddata_is_kind_of(value, &kToolType)) return nullptr;
    return static_cast<ui::RubyTool*>(RTYPEDDATA_DATA(value));
}

// When both bits are set (flags 3) the result is 1, because left is tested first; flags 2 give 2,
// and flags 4 give 0.
int MouseButtonOfFlags(int flags) {
    if ((flags & kLeftButtonMask) == kLeftButtonMask) return 1;
    if ((flags & kRightButtonMask) == kRightButtonMask) return 2;
    return 0;
}

} // namespace orvelle::ruby
