/*
 * Defines the Ruby class OrvelleLib, whose allocator wraps an application object that `initialize`
 * creates once. `init` only returns true; `term` brings the application up. `term` goes on only
 * when the plug-in path starts with the host's Plugins/Orvelle support folder and the handshake
 * number matches. Otherwise it returns true without doing anything. Once the application
 * initializes from that folder, it registers the app observer if Ruby defines one, arms the
 * material and model observers, and builds the menus.
 */
#include "OrvelleLibBinding.h"

#include "AppObject.h"
#include "ObserverBinding.h"
#include "OrvelleApp.h"
#include "RubyDictionary.h"
#include "SmartRubyPointer.h"
#include "ValueUtilityList.h"

namespace orvelle::ruby {
namespace {

VALUE Initialize(VALUE self) {
    return EnterFromRuby([self] {
        // A second `initialize` keeps the running application.
        if (!RTYPEDDATA_DATA(self)) RTYPEDDATA_DATA(self) = new OrvelleApp;
        return self;
    });
}

VALUE Init(VALUE) {
    return Qtrue;
}

// The leading part of `path` as long as `folder`; a shorter path never matches.
bool PathIsInFolder(const std::string& path, const std::string& folder) {
    // For example, "/p/Plugins/Orvelle/a.rb" matches the folder "/p/Plugins/Orvelle", and
    // "/p/Plugins" does not.
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0;
}

bool HandshakeMatches(VALUE number) {
    int given = 0;
    if (!TryValueToInt(number, given)) {
        // Not a plain number: the interpreter's own conversion decides, and a value that
        // cannot be an int is simply not the handshake.
        try {
            given = ValueToInt(number);
        } catch (const RubyError& error) {
            // An interrupting error still propagates, and only a failed conversion means no match.
            if (error.Interrupts()) throw;
            return false;
        }
    }
    return given == kHandshakeNumber;
}

VALUE Term(VALUE self, VALUE pluginPath, VALUE handshake) {
    return EnterFromRuby([=]() -> VALUE {
        OrvelleApp* app = AppOfValue(self);
        // With no application yet, term succeeds without doing anything.
        if (!app) return Qtrue;
        RubyDictionary* d = RubyDictionary::Instance();
        SmartRubyPointer folder(app->Values(), RubyEval("Sketchup.find_support_file(\"Plugins/Orvelle\")"));
        if (!IsRubyString(folder.Value()) || !IsRubyString(pluginPath)) return Qtrue;
        std::string folderText = RubyStringBytes(folder.Value());
        if (!PathIsInFolder(RubyStringBytes(pluginPath), folderText)) return Qtrue;
        if (!HandshakeMatches(handshake)) return Qtrue;
        // A failed initialization is the only case where term returns false, after a message box.
        if (!app->Initialize(folderText)) {
            SmartRubyPointer ui(app->Values(), d->cls_UI);
            ui.Call(d->id_messagebox, "Orvelle Render System failed to initialize.", RubyEval("MB_OK"),
                    "Orvelle Error...");
            return Qfalse;
        }
        if (RubyEval("Object.const_defined?(\"OrvelleAppObserver\")") == Qtrue)
            RubyEval("Sketchup.add_observer(OrvelleAppObserver.new)");
        ArmMaterialObserver(*app);
        ArmModelObserver();
        app->BuildMenus();
        return Qtrue;
    });
}

} // namespace

void DefineOrvelleLib() {
    VALUE klass = rb_define_class("OrvelleLib", rb_cObject);
    rb_define_alloc_func(klass, AllocateAppObject);
    rb_define_method(klass, "initialize", Initialize, 0);
    rb_define_method(klass, "term", Term, 2);
    rb_define_method(klass, "init", Init, 0);
}

} // namespace orvelle::ruby
