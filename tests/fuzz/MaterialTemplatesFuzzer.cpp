// Any templates file: read into a store whose every template applies to a material
// and whose every alias names a type label, never a crash; a store is made only
// from a "templates" root.
#include "RecordingMaterial.h"
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "MaterialTemplateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const std::string path = fuzz_files::Write(fuzz_files::Bytes(data, size), "materials.dat");
    const reference_pointer<MaterialTemplateManager> store(MaterialTemplateManager::Read(wxString(path)));
    if (!store) return 0;
    for (int category = 0; category < store->GetCategoryCount(); ++category) {
        if (store->GetTemplateCount(category) == 0) fuzz_files::Fail("a category without templates");
        for (int index = 0; index < store->GetTemplateCount(category); ++index) {
            const MaterialTemplate* recipe = store->GetTemplate(category, index);
            if (!recipe || recipe->GetCategory() != store->GetCategoryName(category))
                fuzz_files::Fail("a template outside its category");
            const reference_pointer<orvelle::testkit::RecordingMaterial> material(
                new orvelle::testkit::RecordingMaterial);
            recipe->ApplyTo(material.get());
            if (material->texts[17] != recipe->GetAlias().ToStdWstring()) fuzz_files::Fail("the alias was not written");
            if (!store->GetTypeLabel(recipe->GetAlias()).StartsWith("Type: ")) fuzz_files::Fail("a type label");
        }
    }
    return 0;
}
