#pragma once
// A fresh model with one host material per test, adapters over it, and the Ruby-side
// views of what the adapters stored.

#include "EmbeddedRuby.h"

#include "OrvelleApp.h"
#include "rubyMaterial.h"

#include <gtest/gtest.h>

#include <string>

namespace orvelle::testkit {

class HostMaterialTest : public testing::Test {
protected:
    void SetUp() override;

    // An adapter over the Ruby expression's material (nil for the default material).
    reference_pointer<orvelle::ruby::rubyMaterial> Adapter(const std::string& material = "$m",
                                                           orvelle::iface::ILibrary* library = nullptr);
    // Ruby text: the stored value of a key, inspected ("nil" when absent).
    std::string Stored(const std::string& dictionary, const std::string& key, const std::string& material = "$m");
    void Store(const std::string& dictionary, const std::string& key, const std::string& rubyValue,
               const std::string& material = "$m");
    // Every dictionary of the material with its keys and values, inspected.
    std::string Snapshot(const std::string& material = "$m");
    // A path in this test process's own folder, removed at exit.
    std::string TestPath(const std::string& name);
    // A small picture file of that pixel size, made once per test process.
    std::string PictureFile(const std::string& name, int width, int height);

    orvelle::OrvelleApp* app_ = nullptr;
};

} // namespace orvelle::testkit
