#pragma once
// A fixture that starts the GUI helper as the extension does, in a fresh HOME with a plug-in folder of its own.

#include "UIHelper.h"

#include "FreshHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

// A path as the helper's wide-text calls take it.
inline std::wstring Wide(const std::filesystem::path& path) {
    return wxString(path.string()).ToStdWstring();
}

class HelperStart : public testing::Test {
protected:
    // Returns the temporary folder the helper wrote back; '#' fills what it left.
    std::wstring Start() {
        wchar_t buffer[1024];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        helper.Initialise(Wide(plugin.path()).c_str(), buffer, 1024);
        return buffer;
    }
    std::filesystem::path User(const std::string& name) const { return home.UserFolder() / name; }

    orvelle::testkit::FreshHome home;
    orvelle::testkit::TempFolder plugin;
    UIHelper helper;
};
