#include "rubyOperation.h"

#include "GuiEntry.h"
#include "RubyDictionary.h"

namespace orvelle::ruby {

rubyOperation::rubyOperation(VALUE model, orvelle::iface::IMarkList* owner)
    : Markable(owner), model_(Values(), model) {}

rubyOperation::~rubyOperation() {
    model_.Set(Qnil);
}

bool rubyOperation::ModelIsValid() const {
    return !NIL_P(model_.Value()) && model_.Call(dictionary_->id_valid_p) == Qtrue;
}

void rubyOperation::StartOperation(const char* name) {
    FromGui([&] {
        names_.emplace_back(name ? name : "");
        if (names_.size() != 1 || !ModelIsValid()) return;
        try {
            if (dictionary_->majorVersion >= 7)
                model_.Call(dictionary_->id_start_operation, names_.back(), true);
            else
                model_.Call(dictionary_->id_start_operation, names_.back());
        } catch (...) {
            // The host opened nothing, so no commit may follow for this start.
            names_.pop_back();
            throw;
        }
    });
}

void rubyOperation::CommitOperation() {
    FromGui([&] {
        if (names_.empty()) return;
        names_.pop_back();
        if (names_.empty() && ModelIsValid()) model_.Call(dictionary_->id_commit_operation);
    });
}

} // namespace orvelle::ruby
