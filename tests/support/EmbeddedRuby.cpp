#include "EmbeddedRuby.h"

#include "ModuleClasses.h"
#include "RubyCalls.h"

#include <stdexcept>

namespace orvelle::testkit {

VALUE Eval(const std::string& source) {
    try {
        return orvelle::ruby::RubyEval(source.c_str());
    } catch (const orvelle::ruby::RubyError& error) {
        throw std::runtime_error(std::string("Ruby error: ") + error.what() + "\nin: " + source);
    }
}

void StartInterpreter() {
    ruby_init();
    // Option processing loads what a plain `ruby` has before a script: the prelude,
    // the load path and the builtin methods written in Ruby.
    char program[] = "ruby", noGems[] = "--disable-gems", script[] = "-e", empty[] = "";
    char* options[] = {program, noGems, script, empty};
    ruby_options(4, options);
    Eval("$LOAD_PATH.unshift('" ORVELLE_SOURCE_DIR "/platform/host/lib'); require 'sketchup'");
    orvelle::ruby::DefineModuleClasses(orvelle::ruby::RubyApi::Ruby20);
}

} // namespace orvelle::testkit
