#pragma once
// The Ruby object that holds the application (an OrvelleLib): its data type, and the application found from such an
// object or from $orvelle_render, through which the observers work.

#include <ruby.h>

namespace orvelle {
class OrvelleApp;

namespace ruby {

// A new object of the class, holding no application until one is set in it.
VALUE AllocateAppObject(VALUE klass);
// The application of an OrvelleLib object; null for any other value or before `initialize` has run.
OrvelleApp* AppOfValue(VALUE value);
// The application object of $orvelle_render, through which the observers work.
OrvelleApp* AppOfGlobal();

} // namespace ruby
} // namespace orvelle
