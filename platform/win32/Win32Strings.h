#pragma once
// UTF-8 <-> wide conversion with the meaning of the Windows code-page calls
// (UTF-8, no flags): invalid input becomes U+FFFD, nothing is dropped silently.
// wchar_t is UTF-32 here.

#include <string>
#include <string_view>

namespace win32 {

std::string WideCharToUtf8(std::wstring_view text);
std::wstring Utf8ToWideChar(std::string_view text);

} // namespace win32
