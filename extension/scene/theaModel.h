#pragma once
// A model of an export as the engine receives it: each bucket becomes an engine model
// with its material, each image record a textured rectangle.

#include "ILibrary.h"
#include "MaterialSnapshotMap.h"
#include "Transform4x4.h"
#include "dataModel.h"

#include <string>

namespace orvelle::thea {

class theaModel : public data::dataModel {
public:
    // Uploads every bucket of the back or front map where it stands; answers true.
    virtual bool WriteModels(bool back);
    // A model uploaded once and dropped (the flat export's) lets WriteModels give each
    // list's pages back to the system as soon as the engine holds its copy, and with them
    // the pages kept for the walk's lists, so the build never holds the scene twice and
    // keeps none of it once uploaded.
    void HandOverOnWrite() { handOver_ = true; }
    // Uploads every image record, the last first; answers true.
    virtual bool WriteImages();
    virtual bool ReservedSlot4() { return false; }
    // Keys the chosen map by snapshots instead of host materials.
    virtual void CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back);

    // As WriteModels, placed by the frame; the material stands in for the default one
    // (and, on the back, for every other one).
    bool WriteModelsPlaced(const Frame& placement, theaMaterial* material, bool back);
    bool WriteImagesPlaced(const Frame& placement);
    static void UploadImage(const Frame& frame, const data::dataModelImage& image);
    // The name made safe for the engine's files, with 2, 3, ... appended while an
    // engine model has it.
    static std::string UniqueModelName(const std::string& name);

private:
    static void WriteBucket(theaMaterial* material, theaModelMat* mesh, const Frame* placement, bool handOver);

    bool handOver_ = false;
};

} // namespace orvelle::thea
