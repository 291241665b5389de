#include "OrvelleApp.h"

#include "IMark.h"
#include "RubyDictionary.h"

#include <algorithm>

namespace orvelle {

OrvelleApp::OrvelleApp()
    : values_(std::make_unique<RubyValueSet>()), dictionary_(ruby::RubyDictionary::Instance()) {}

OrvelleApp::~OrvelleApp() = default;

void OrvelleApp::AddMark(iface::IMark* mark) { marks_.push_back(mark); }

void OrvelleApp::RemoveMark(iface::IMark* mark) {
    auto found = std::find(marks_.begin(), marks_.end(), mark);
    if (found != marks_.end()) marks_.erase(found);
}

bool OrvelleApp::Initialize(const std::string&) { return false; }

void OrvelleApp::MarkAll() {
    MarkRubyCells(values_.get());
    for (iface::IMark* mark : marks_) mark->Mark();
}

} // namespace orvelle
