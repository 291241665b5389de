#pragma once
// Settings of the engine's active ray tracer, which the final render and the material
// preview both read and set. A threaded ray tracer keeps them in each of its parts
// ("#0", "#1", ...).

#include <string>

namespace orvelle {

// The active ray tracer's name, empty when the engine names none.
std::string ActiveRayTracer();
// Super-sampling factors of the active ray tracer ("#0" of a threaded one); the
// outputs are left untouched when the engine has none.
void GetSuperSampling(int& x, int& y);
// Set on the active ray tracer, on every part of a threaded one.
void SetSuperSampling(int x, int y);
// False when the engine names no active ray tracer to set them on.
bool SetImageFilename(const std::string& utf8Path);
// Parses "2x2" / "None"; false (outputs untouched) for a text of one piece. A factor
// below 1 counts as 1.
bool ParseSuperSampling(const std::string& text, int& x, int& y);

} // namespace orvelle
