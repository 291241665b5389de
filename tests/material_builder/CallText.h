#pragma once
// The engine calls as its log writes them.

#include <string>

namespace builder_test {

inline std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}
inline std::string Send(const std::string& path) {
    return "KSDK_ParseMessage(" + Quote(path) + ")";
}
inline std::string SetBool(const std::string& path, bool value) {
    return "KSDK_SetBooleanParameter(" + Quote(path) + ", " + (value ? "true" : "false") + ")";
}
// Numbers as the log prints them (six significant digits).
inline std::string SetReal(const std::string& path, const std::string& value) {
    return "KSDK_SetDoubleParameter(" + Quote(path) + ", " + value + ")";
}
inline std::string SetRgb(const std::string& path, const std::string& rgb) {
    return "KSDK_SetRGBParameter(" + Quote(path) + ", " + rgb + ")";
}
inline std::string SetText(const std::string& path, const std::string& value) {
    return "KSDK_SetStringParameter(" + Quote(path) + ", " + Quote(value) + ")";
}

} // namespace builder_test
