/*
 * Declares fixedRatioTool, a RubyTool whose overrides handle the host's activation, mouse, key,
 * draw, cursor and extents callbacks. Private helpers split camera moves from overlay drawing, and
 * the fields hold the drag position, picked point, modifier state and mode shared between those
 * callbacks.
 */
#pragma once
// The camera framing tool: moves the host camera (orbit, pan, look around, field of
// view, focal point) and draws the frame that the render will cover.

#include "Cursor.h"
#include "InputPoint.h"
#include "RubyTool.h"
#include "reference_data.h"

#include <array>
#include <initializer_list>

namespace ui {

class fixedRatioTool : public RubyTool {
public:
    fixedRatioTool();
    ~fixedRatioTool() override;

    VALUE Activate() override;
    VALUE Resume(VALUE view) override;
    VALUE OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonUp(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnKeyDown(VALUE key, VALUE repeat, VALUE flags, VALUE view) override;
    VALUE OnKeyUp(VALUE key, VALUE repeat, VALUE flags, VALUE view) override;
    VALUE Draw(VALUE view) override;
    VALUE OnSetCursor() override;
    VALUE GetExtents() override;
    // Not an override: it simply runs Activate again.
    virtual VALUE Restart();

    // Current mode, 0..4, which indexes the status texts and cursors.
    int Mode() const { return mode_; }

    // The outline of the render frame inside a viewport, in view pixels.
    struct Frame {
        int x, y, width, height;
    };
    // Pure and static; viewWidth and viewHeight must be positive, since the non-fixed path divides
    // by them.
    static Frame FrameOf(int renderWidth, int renderHeight, int viewWidth, int viewHeight, bool fixedAspect);

private:
    void Reset();
    void ShowStatus();
    VALUE OnKey(VALUE key, bool down, VALUE view);
    bool Drag(int flags, int x, int y, VALUE view);
    void ZoomField(SmartRubyPointer& camera, int dy);
    void Pan(SmartRubyPointer& camera, VALUE view, int dx, int dy);
    void LookAround(SmartRubyPointer& camera, int dx, int dy);
    void Orbit(SmartRubyPointer& camera, int dx, int dy);
    void SetFocalPoint(SmartRubyPointer& camera, VALUE point, bool centre);
    void DrawAxes(VALUE view, VALUE target, float length);
    bool DrawFrame(VALUE view);
    VALUE Rotation(VALUE axis, float angle);
    VALUE Translation(VALUE vector);
    VALUE Multiply(VALUE left, VALUE right);
    VALUE Color(int red, int green, int blue);
    void DrawPixels(VALUE view, int kind, std::initializer_list<std::array<int, 2>> pixels);

    // Null until the first OnSetCursor, which loads one cursor per mode.
    std::array<reference_pointer<Cursor>, 5> cursors_;
    bool cursorsLoaded_ = false;
    // Holds the last picked point; a nil value makes Orbit and Pan leave the camera unchanged.
    reference_pointer<InputPoint> inputPoint_;
    // Previous pointer position for drag deltas; set on button down and on each drag step that
    // moves the camera.
    int lastX_ = 0;
    int lastY_ = 0;
    int mode_ = 0;
    // Modifier keys held, as OnKey tracks them from key events; Drag reads the mouse flags
    // instead.
    int keyBits_ = 0;
};

} // namespace ui
