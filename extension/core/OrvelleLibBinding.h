#pragma once
// The Ruby class OrvelleLib: a data object wrapping the application object.

#include <ruby.h>

namespace orvelle {
class OrvelleApp;

namespace ruby {

// The number the host's loader script passes to `term` with the plug-in folder.
constexpr int kHandshakeNumber = 20140517;

void DefineOrvelleLib();
// The application object of an OrvelleLib object; null for any other value or before
// `initialize` has run.
OrvelleApp* AppOfValue(VALUE value);
// The application object of $orvelle_render, through which the observers work.
OrvelleApp* AppOfGlobal();

} // namespace ruby
} // namespace orvelle
