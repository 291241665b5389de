#pragma once
// Starts the engine stand-in once per test or benchmark process through the
// binding and reaches its test controls (call log, failure injection).

#include <string>
#include <vector>

namespace orvelle::testkit {

// A folder of its own holding a valid initialisation file; made once.
const std::string& InitFolder();
std::string WriteInitFile(const std::string& name, const std::string& text);

// Loads and starts the engine from the plug-in folder (once); false on failure.
bool StartEngine();

// Forgets the log and injected failures, then logs every call from here on.
void StartLog();
std::vector<std::string> LoggedCalls();
// The nth call (1-based, counted from now) of `function` fails.
void FailCall(const std::string& function, int nth);
void SetNullIdentifiers(bool on);
// The nth thread the engine starts from now fails to start; 0 turns this off.
void FailThreadStart(int nth);

} // namespace orvelle::testkit
