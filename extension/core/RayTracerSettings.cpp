#include "RayTracerSettings.h"

#include "EngineLibrary.h"
#include "StringUtils.h"

#include <algorithm>
#include <vector>

namespace orvelle {
namespace {

bool IsThreaded(const std::string& rayTracer) {
    return rayTracer.compare(0, 8, "Threaded") == 0;
}

// Sets one string parameter of the active ray tracer, of every part of a threaded one;
// false when the engine names no active ray tracer.
bool SetRayTracerText(const std::string& parameter, const std::string& value) {
    const std::string active = ActiveRayTracer();
    if (active.empty()) return false;
    const thea::EngineTable& engine = thea::Engine();
    if (!IsThreaded(active))
        return engine.SetStringParameter(("./Ray Tracers/" + active + "/" + parameter).c_str(), value.c_str());
    // The parts are counted by setting until the engine has no next one.
    for (int part = 0;; ++part) {
        const std::string path = "./Ray Tracers/#" + std::to_string(part) + "/" + parameter;
        if (!thea::EngineUnchecked().SetStringParameter(path.c_str(), value.c_str())) return part > 0;
    }
}

int LeadingNumber(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string ActiveRayTracer() {
    return thea::EngineString(thea::Engine().GetStringParameter("./Ray Tracers/Active"));
}

bool ParseSuperSampling(const std::string& text, int& x, int& y) {
    if (text == "None") {
        x = y = 1;
        return true;
    }
    const std::vector<std::string> pieces = SplitString(text, "Xx");
    if (pieces.size() < 2) return false;
    // A factor read as 0 would divide the image size: it counts as 1.
    x = std::max(1, LeadingNumber(pieces[0]));
    y = std::max(1, LeadingNumber(pieces[1]));
    return true;
}

void GetSuperSampling(int& x, int& y) {
    std::string active = ActiveRayTracer();
    if (active.empty()) return;
    if (IsThreaded(active)) active = "#0";
    const std::string text =
        thea::EngineString(thea::Engine().GetStringParameter(("./Ray Tracers/" + active + "/Super Sampling").c_str()));
    if (!text.empty()) ParseSuperSampling(text, x, y);
}

void SetSuperSampling(int x, int y) {
    SetRayTracerText("Super Sampling", std::to_string(x) + "x" + std::to_string(y));
}

bool SetImageFilename(const std::string& utf8Path) {
    return SetRayTracerText("Image Filename", utf8Path);
}

} // namespace orvelle
