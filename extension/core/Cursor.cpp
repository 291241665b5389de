#include "Cursor.h"

#include "RubyDictionary.h"

namespace ui {

Cursor::Cursor(orvelle::iface::IMarkList* owner)
    : BaseMarked(owner), id_(std::make_unique<SmartRubyPointer>(Values(), Qnil)) {}

Cursor::~Cursor() {
    id_->Set(Qnil);
    id_.reset();
}

void Cursor::Load(const std::string& folder, const std::string& file, int hotX, int hotY) {
    SmartRubyPointer sketchup(Values(), dictionary_->cls_Sketchup);
    SmartRubyPointer path(Values(), sketchup.Call(dictionary_->id_find_support_file, file, folder));
    SmartRubyPointer ui(Values(), dictionary_->cls_UI);
    // Whatever the host answers, even for a missing image, is what set_cursor gets later.
    id_->Set(ui.Call(dictionary_->id_create_cursor, path, hotX, hotY));
}

void Cursor::Set() {
    SmartRubyPointer ui(Values(), dictionary_->cls_UI);
    ui.Call(dictionary_->id_set_cursor, *id_);
}

} // namespace ui
