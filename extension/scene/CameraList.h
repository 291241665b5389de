#pragma once
// The model's pages as engine cameras, one per page, so that any page can be rendered;
// also answers the scene iterator's page queries. Every query answers 0, nothing or an
// empty name once the model is closed, and for an index that is not a page.

#include "BaseMarked.h"
#include "CameraFrame.h"
#include "ICamera.h"
#include "ISketchupContext.h"
#include "SmartRubyPointer.h"

#include <memory>
#include <string>

namespace orvelle {

class CameraList : public BaseMarked {
public:
    // `camera` (counted, may be null) gives the projection, F-number and aspect of the
    // render; `context` (not counted, may be null) tells whether the model is still open.
    CameraList(iface::ICamera* camera, iface::ISketchupContext* context, VALUE model, iface::IMarkList* owner);
    ~CameraList() override;

    // Adds one engine camera per page; true when every page got one and every setting
    // was read.
    bool Export(int width, int height);
    // The engine camera index of page `page`, or -1 (also when a setting could not be read).
    int ExportPage(int page, int width, int height);

    int PageCount() const;
    // The page name with < > & ' " made "_", before it is made unique in the engine.
    std::wstring PageName(int page) const;
    float PageFocalLength(int page) const;
    int PageProjection(int page) const;
    // Eye, target and unit up in metres; false (outputs untouched) for no page.
    bool PageView(int page, FloatVector& eye, FloatVector& target, FloatVector& up) const;

private:
    bool ModelIsValid() const;
    // Page `page` held in `out`; false when there is no such page.
    bool Page(int page, SmartRubyPointer& out) const;
    bool PageCamera(int page, SmartRubyPointer& out) const;
    int WritePage(int page, int width, int height);

    reference_pointer<iface::ICamera> camera_;
    iface::ISketchupContext* context_;
    std::unique_ptr<SmartRubyPointer> model_;
};

} // namespace orvelle
