#pragma once
// One host image entity of an export: a textured rectangle in the model.

#include "Transform4x4.h"
#include "reference_data.h"

#include <string>

namespace orvelle::data {

class dataModelImage : public reference_data {
public:
    void SetFileName(std::wstring file) { file_ = std::move(file); }
    const std::wstring& FileName() const { return file_; }

    thea::Frame frame = thea::IdentityFrame;
    float width = 0;  // inches
    float height = 0; // inches

private:
    std::wstring file_;
};

} // namespace orvelle::data
