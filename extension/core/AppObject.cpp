#include "AppObject.h"

#include "OrvelleApp.h"
#include "RubyCalls.h"

namespace orvelle::ruby {
namespace {

void MarkApp(void* data) {
    // Also runs between allocation and the end of `initialize`, with no application yet.
    if (data) static_cast<OrvelleApp*>(data)->MarkAll();
}

void FreeApp(void* data) {
    delete static_cast<OrvelleApp*>(data);
}

size_t SizeOfApp(const void* data) {
    return data ? sizeof(OrvelleApp) : 0;
}

const rb_data_type_t kAppType = {
    "OrvelleLib",
    {MarkApp, FreeApp, SizeOfApp, nullptr, {}},
    nullptr,
    nullptr,
    0, // not write-barrier protected: the collector marks it on every minor collection
};

} // namespace

VALUE AllocateAppObject(VALUE klass) {
    return TypedData_Wrap_Struct(klass, &kAppType, nullptr);
}

OrvelleApp* AppOfValue(VALUE value) {
    if (!rb_typeddata_is_kind_of(value, &kAppType)) return nullptr;
    return static_cast<OrvelleApp*>(RTYPEDDATA_DATA(value));
}

OrvelleApp* AppOfGlobal() {
    VALUE global = Protect([] { return rb_gv_get("$orvelle_render"); });
    return AppOfValue(global);
}

} // namespace orvelle::ruby
