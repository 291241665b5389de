#pragma once
// A container of composite buttons that draw as one vertical group: it tells
// each button where in the group it stands.

class ovOnyxCompositeButton;

class ICompositeOwner {
public:
    virtual ~ICompositeOwner() = default;
    // One member only: it draws as a free-standing button.
    virtual bool IsSingle() = 0;
    virtual bool IsFirst(ovOnyxCompositeButton* button) = 0;
    virtual bool IsLast(ovOnyxCompositeButton* button) = 0;
    virtual bool IsMiddle(ovOnyxCompositeButton* button) = 0;
};
