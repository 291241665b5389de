/*
 * Stores each channel value in a plain field: the setters overwrite and the getters read back,
 * with no check or conversion, so a snapshot answers exactly what it was given.
 */
#pragma once
// One channel of a material snapshot: the values its source answered, held in memory.

#include "MaterialContract.h"
#include "dataChannel.h"

#include <array>
#include <string>

namespace orvelle::thea {

class theaThinChannel : public data::dataChannel {
public:
    explicit theaThinChannel(int id);

    int GetDataType() override { return dataType_; }
    void SetDataType(int bits) override { dataType_ = bits; }
    void GetColor(float* red, float* green, float* blue) override;
    void SetColor(float red, float green, float blue) override { color_ = {red, green, blue}; }
    float GetAlpha() override { return alpha_; }
    void SetAlpha(float alpha) override { alpha_ = alpha; }
    void GetTexture(wchar_t* buffer, int length) override;
    // A null path is stored as empty, so GetTextureString and GetTexture never see null.
    void SetTexture(const wchar_t* path) override { texture_ = path ? path : L""; }
    std::wstring GetTextureString() override { return texture_; }

private:
    int dataType_ = 0;
    std::array<float, 3> color_;
    float alpha_ = iface::ChannelDefaultAlpha;
    std::wstring texture_;
};

} // namespace orvelle::thea
