// The module's entry point: the host's Ruby calls Init_<file name> on require.
#include "Win32Library.h"

#include <ruby.h>

#ifdef ORVELLE_RUBY18_ENTRY
ORVELLE_EXPORT void Init_OrvelleLib() { rb_define_class("OrvelleLib", rb_cObject); }
#else
ORVELLE_EXPORT void Init_OrvelleLib2014() { rb_define_class("OrvelleLib", rb_cObject); }
#endif
