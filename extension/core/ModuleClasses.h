#pragma once
// Defines the module's Ruby classes, in the order the host's loader relies on.

namespace orvelle::ruby {

enum class RubyApi;

// Run by the module entry; Ruby errors while defining propagate as RubyError.
void DefineModuleClasses(RubyApi api);

} // namespace orvelle::ruby
