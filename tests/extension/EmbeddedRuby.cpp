#include "EmbeddedRuby.h"

#include "ModuleClasses.h"
#include "RubyCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_ruby {

VALUE Eval(const std::string& source) {
    try {
        return orvelle::ruby::RubyEval(source.c_str());
    } catch (const orvelle::ruby::RubyError& error) {
        throw std::runtime_error(std::string("Ruby error: ") + error.what() + "\nin: " + source);
    }
}

} // namespace testing_ruby

int main(int argc, char** argv) {
    // The interpreter scans the machine stack from here, so it must start in main.
    ruby_sysinit(&argc, &argv);
    RUBY_INIT_STACK;
    ruby_init();
    // Option processing loads what a plain `ruby` has before a script: the prelude,
    // the load path and the builtin methods written in Ruby.
    char program[] = "ruby", noGems[] = "--disable-gems", script[] = "-e", empty[] = "";
    char* options[] = {program, noGems, script, empty};
    ruby_options(4, options);
    testing::InitGoogleTest(&argc, argv);
    testing_ruby::Eval("$LOAD_PATH.unshift('" ORVELLE_SOURCE_DIR "/platform/host/lib'); require 'sketchup'");
    orvelle::ruby::DefineModuleClasses(orvelle::ruby::RubyApi::Ruby20);
    int result = RUN_ALL_TESTS();
    ruby_cleanup(0);
    return result;
}
