#pragma once
// The extension's one application object, wrapped by the Ruby object OrvelleLib. It owns
// the holders of Ruby values registered with it and marks them for the collector.

#include "IMarkList.h"
#include "RubyValueSet.h"

#include <memory>
#include <string>
#include <vector>

namespace orvelle {
namespace ruby {
class RubyDictionary;
}

class OrvelleApp : public iface::IMarkList {
public:
    OrvelleApp();
    OrvelleApp(const OrvelleApp&) = delete;
    OrvelleApp& operator=(const OrvelleApp&) = delete;
    ~OrvelleApp() override;

    void AddMark(iface::IMark* mark) override;
    void RemoveMark(iface::IMark* mark) override;

    // The start-up. The GUI and engine bindings it needs are not part of this build
    // yet, so the application cannot start and says so.
    bool Initialize(const std::string& pluginFolder);

    // Marks the application's own cells, then every registered holder in registration order.
    void MarkAll();

    RubyValueSet* Values() const { return values_.get(); }
    std::size_t MarkCount() const { return marks_.size(); }

private:
    std::unique_ptr<RubyValueSet> values_;
    std::vector<iface::IMark*> marks_;
    ruby::RubyDictionary* dictionary_;
};

} // namespace orvelle
