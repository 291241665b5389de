#pragma once
// The Ruby class OrvelleLib: a data object wrapping the application object.

#include <ruby.h>

namespace orvelle {
class OrvelleApp;

namespace ruby {

// The number the host's loader script passes to `term` with the plug-in folder.
constexpr int kHandshakeNumber = 20140517;

// The class, whose objects hold the application (AppObject.h).
void DefineOrvelleLib();

} // namespace ruby
} // namespace orvelle
