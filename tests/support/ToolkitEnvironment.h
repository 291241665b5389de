#pragma once
// The toolkit started once for a test program, as the host starts it for the add-on: our own plain application
// object (no creator registered by the linked library code is used), and what each program asks besides: where the
// log goes, the image handlers, a fresh folder of the run (as HOME too, or for the paths manager), FreeImage.

#include <gtest/gtest.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

namespace orvelle::testkit {

class TemporaryFolder;

struct ToolkitSetup {
    enum class Log {
        printed,  // on stderr: a log window would wait for a click that never comes
        recorded, // every line kept for LogLines() instead of shown
        toolkit,  // the toolkit's own target stays
    };
    Log log = Log::printed;
    bool imageHandlers = true; // every image handler: pictures are read, measured and saved
    // The name of a fresh temporary folder of the run (TestFolder()), removed at the end; empty: none.
    std::string folder = {};
    bool home = false;  // HOME and XDG_DATA_HOME point into the folder
    bool paths = false; // the paths manager over the built plug-in folder, the folder as the user's
    bool freeImage = false;
};

class ToolkitEnvironment : public testing::Environment {
public:
    explicit ToolkitEnvironment(ToolkitSetup setup = {});
    ~ToolkitEnvironment() override;
    void SetUp() override;
    void TearDown() override;

private:
    ToolkitSetup setup;
    std::unique_ptr<orvelle::testkit::TemporaryFolder> folder;
};

// The toolkit's start and end alone, for a program that is not a test (a benchmark); false without a display.
bool StartToolkit();
void StopToolkit();

// The folder of the run that the environment made (empty when it made none).
std::string TestFolder();

// The log lines written so far under ToolkitSetup::Log::recorded, and whether one starts so.
std::vector<wxString>& LogLines();
bool Logged(const wxString& start);

} // namespace orvelle::testkit
