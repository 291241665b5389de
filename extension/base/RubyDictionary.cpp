#include "RubyDictionary.h"

#include "RubyCalls.h"

#include <sstream>

namespace orvelle::ruby {

RubyDictionary* RubyDictionary::Instance() {
    // Made by the first caller, kept until the module unloads. A failed fill leaves no
    // half-made table behind, so the next caller tries again.
    static reference_pointer<RubyDictionary> instance;
    if (!instance) {
        reference_pointer<RubyDictionary> made(new RubyDictionary);
        made->Fill();
        instance = made;
    }
    return instance.get();
}

int RubyDictionary::MajorVersionOf(const std::string& versionText) {
    std::istringstream stream(versionText);
    int major = 0;
    if (stream >> major) return major;
    return 6;
}

void RubyDictionary::Fill() {
    VALUE versionValue = RubyEval("Sketchup.version.to_s");
    version = RubyStringBytes(versionValue);
    majorVersion = MajorVersionOf(version);

#define ORVELLE_FILL_ID(name, text) id_##name = RubyIntern(text);
    ORVELLE_RUBY_METHOD_IDS(ORVELLE_FILL_ID)
#undef ORVELLE_FILL_ID

    // The table keeps these without cells; pinning them for good keeps compaction from
    // moving them under the table and keeps a replaced constant's old object alive.
#define ORVELLE_FILL_OBJECT(name, text) \
    cls_##name = RubyEval(text);        \
    rb_gc_register_mark_object(cls_##name);
    ORVELLE_RUBY_OBJECTS(ORVELLE_FILL_OBJECT)
#undef ORVELLE_FILL_OBJECT

#define ORVELLE_FILL_INT(name, text) name = ValueToInt(RubyEval(text));
    ORVELLE_RUBY_INTEGERS(ORVELLE_FILL_INT)
#undef ORVELLE_FILL_INT
}

} // namespace orvelle::ruby
