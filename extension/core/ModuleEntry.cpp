// The module's entry point: the host's Ruby calls Init_<file name> on require.
#include "ModuleClasses.h"
#include "RubyCalls.h"
#include "Win32Library.h"

#include <ruby.h>

namespace {

void DefineFor(orvelle::ruby::RubyApi api) {
    orvelle::ruby::EnterFromRuby([api] {
        orvelle::ruby::DefineModuleClasses(api);
        return Qnil;
    });
}

} // namespace

#ifdef ORVELLE_RUBY18_ENTRY
ORVELLE_EXPORT void Init_OrvelleLib() {
    DefineFor(orvelle::ruby::RubyApi::Ruby18);
}
#else
ORVELLE_EXPORT void Init_OrvelleLib2014() {
    DefineFor(orvelle::ruby::RubyApi::Ruby20);
}
#endif
