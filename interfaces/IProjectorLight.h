#pragma once

namespace orvelle::iface {

// The projected image of a projector light: its size at one metre and its
// picture. Not counted: it is a second face of an ILight, and its destructor
// (the last slot) destroys the whole light.
class IProjectorLight {
public:
    virtual float GetProjWidth() = 0; // metres
    virtual float GetProjWidthInModelUnits() = 0;
    virtual void SetProjWidth(float metres) = 0;
    virtual void SetProjWidthInModelUnits(float width) = 0;
    virtual float GetProjHeight() = 0;
    virtual float GetProjHeightInModelUnits() = 0;
    virtual void SetProjHeight(float metres) = 0;
    virtual void SetProjHeightInModelUnits(float height) = 0;
    // Text copied into the buffer always ends with a terminator.
    virtual void GetProjTexture(wchar_t* buffer, int length) = 0;
    // Stored with forward slashes.
    virtual void SetProjTexture(const wchar_t* path) = 0;
    virtual ~IProjectorLight() = default;
};

} // namespace orvelle::iface
