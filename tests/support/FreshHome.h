#pragma once
// A fresh HOME with its temporary folder and whole-file reads and writes, for tests of the files
// the GUI library keeps.

#include "TemporaryFolder.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvelle::testkit {

namespace fs = std::filesystem;

// A folder removed with everything in it when the test ends, named as wx wants it.
class TempFolder : public orvelle::testkit::TemporaryFolder {
public:
    TempFolder() : TemporaryFolder("orvelle-gui") {}

    const fs::path& path() const { return Path(); }
    wxString wx() const { return wxString(Path().string()); }
    wxString operator/(const std::string& name) const { return wxString((Path() / name).string()); }
};

// HOME and the XDG folders point into a temporary folder while it lives.
class FreshHome {
public:
    FreshHome() {
        Save("HOME");
        Save("XDG_DATA_HOME");
        Save("XDG_CONFIG_DIRS");
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("XDG_CONFIG_DIRS", (home_.path() / "etc-xdg").c_str(), 1);
    }
    ~FreshHome() {
        for (const auto& [name, value] : saved_)
            if (value.has_value)
                setenv(name.c_str(), value.text.c_str(), 1);
            else
                unsetenv(name.c_str());
    }

    fs::path UserFolder() const { return home_.path() / ".local" / "share" / "Orvelle"; }
    fs::path CommonFolder() const { return home_.path() / "etc-xdg" / "Orvelle"; }
    const fs::path& Home() const { return home_.path(); }

private:
    struct Value {
        bool has_value;
        std::string text;
    };
    void Save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_.push_back({name, {value != nullptr, value ? value : ""}});
    }

    TempFolder home_;
    std::vector<std::pair<std::string, Value>> saved_;
};

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace orvelle::testkit
