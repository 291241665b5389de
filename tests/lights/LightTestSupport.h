#pragma once
// Lights over fresh component instances of the host stand-in's model, and a
// GUI helper whose file lookup the test decides.

#include "NullUIHelper.h"
#include "reference_data.h"

#include <ruby.h>

#include <map>
#include <string>

namespace light_test {

// Finds exactly the names it was told about.
class FoundFiles : public orvelle::testkit::NullUIHelper {
public:
    std::map<std::wstring, std::wstring> found;

    bool FindFile(const wchar_t* name, const wchar_t*, wchar_t* buffer, int capacity, bool) override;
};

// A new definition "Light" with one instance placed by `transformation` (Ruby
// text), kept in $light_def and $light; answers the instance.
VALUE NewLightInstance(const std::string& transformation = "Geom::Transformation.new");

double EvalFloat(const std::string& ruby);
long EvalInt(const std::string& ruby);
std::string EvalText(const std::string& ruby);

std::wstring Wide(const std::string& text);
std::string FixturePath(const std::string& name);

} // namespace light_test
