/*
 * Starts the engine, resets the Ruby host and opens a fresh engine scene with its call log for
 * each test. The owner is kept in a Ruby global, so all tests in the process share one OrvelleLib.
 * The other helpers read engine parameters or the call log, or round-trip the host model through a
 * temporary file.
 */
#include "SceneFixture.h"

#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "TemporaryFolder.h"
#include "AppObject.h"

#include <filesystem>

using orvelle::testkit::Eval;

namespace scene_test {

void SceneFixture::SetUp() {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    Eval("require 'host'; Host.reset!");
    // The ||= makes only the first test create the OrvelleLib; every later SetUp gets that same
    // object back.
    owner_ = orvelle::ruby::AppOfValue(Eval("$scene_owner ||= OrvelleLib.new"));
    NewEngineScene();
}

void SceneFixture::NewEngineScene() {
    ASSERT_TRUE(orvelle::thea::Engine().NewScene("Test Scene"));
    orvelle::testkit::StartLog();
}

std::vector<std::string> SceneFixture::Calls() const {
    return orvelle::testkit::LoggedCalls();
}

std::string SceneFixture::EngineText(const std::string& path) {
    return orvelle::thea::EngineString(orvelle::thea::Engine().GetStringParameter(path.c_str()));
}

float SceneFixture::EngineReal(const std::string& path) {
    // If GetRealParameter leaves value untouched, the caller gets -12345, which no test expects as
    // a real setting.
    float value = -12345;
    orvelle::thea::Engine().GetRealParameter(path.c_str(), &value);
    return value;
}

void SceneFixture::SaveAndReopen() {
    const orvelle::testkit::TemporaryFolder folder("ov_scene_camera");
    const std::string path = (folder / "model.json").string();
    Eval("Host.save_model('" + path + "'); Host.open_model('" + path + "')");
}

std::vector<std::string> Expand(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        // Each pass replaces the first remaining {C}: "cd {C}/x" with path "/t" becomes "cd /t/x".
        for (auto at = line.find("{C}"); at != std::string::npos; at = line.find("{C}")) line.replace(at, 3, path);
        out.push_back(line);
    }
    return out;
}

} // namespace scene_test
