#pragma once
// Common base of the tools that place new lights: a reference click, the light's
// position and, for a spot light, its target; each point after the first is picked
// with the host's inference relative to the previous one, can be locked to an axis
// with Shift, or typed as a distance into the value box.

#include "InputPoint.h"
#include "RubyTool.h"
#include "reference_data.h"

namespace ui {

class rubyLightTool : public RubyTool {
public:
    ~rubyLightTool() override;

    VALUE Activate() override;
    VALUE Deactivate(VALUE view) override;
    VALUE OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) override;
    VALUE OnKeyDown(VALUE key, VALUE repeat, VALUE flags, VALUE view) override;
    VALUE OnKeyUp(VALUE key, VALUE repeat, VALUE flags, VALUE view) override;
    VALUE OnCancel(VALUE reason, VALUE view) override;
    VALUE Draw(VALUE view) override;
    VALUE EnableVCB() override;
    VALUE OnUserText(VALUE text, VALUE view) override;
    VALUE GetExtents() override;

    // The placement steps: each takes a host point and answers the next state.
    virtual int TakeFirstPoint(VALUE point);
    virtual int TakeSecondPoint(VALUE point);
    virtual int TakeThirdPoint(VALUE point);

    int State() const { return state_; }

protected:
    // The status texts of a kind of light: the ask for the reference click and the ask for the position.
    rubyLightTool(const char* referencePrompt, const char* positionPrompt);

    // Asks for the reference click of the next light.
    void ShowReferencePrompt();
    void CreatePointLight(VALUE position);
    void CreateSpotLight(VALUE position, VALUE target);
    void EnsureLightLayer();

    VALUE SecondPoint() const { return secondPoint_->Get(); }

private:
    enum class Kind { Point, Spot };

    void Reset();
    // The reference of the next pick: the last click once the placement has begun.
    VALUE PickReference() const;
    int TakePoint(VALUE point);
    void LockInference(VALUE view);
    void UnlockInference(VALUE view);
    void DrawRubberBand(SmartRubyPointer& view, VALUE from, VALUE to);
    // The value typed into the value box as a length, or 0 when it cannot be read.
    double TypedLength(VALUE text);
    // The reference point moved `length` towards the cursor point.
    VALUE TypedPoint(double length);
    void MoveReferenceTo(VALUE point, VALUE view);
    VALUE Model() const;
    VALUE ActiveEntities();
    void CreateLight(Kind kind, VALUE position, VALUE target);
    std::wstring LightName(const char* baseName);

    const char* referencePrompt_;
    const char* positionPrompt_;
    int state_ = 0;
    reference_pointer<InputPoint> cursorPoint_;
    reference_pointer<InputPoint> referencePoint_;
    int lockedKey_ = 0;
    reference_pointer<ToolValue> firstPoint_;
    reference_pointer<ToolValue> secondPoint_;
};

} // namespace ui
