#pragma once
// Whether the material editor's fields show what the model holds for the material it shows: the channel each panel
// edits for the material's type, each channel panel's lock, style, picture and colour, the alpha, the bump size, the
// emitter's power and the index of refraction, each read afresh from the model through the scene iterator.

#include <string>

class MaterialBase;

namespace orvelle::testkit {

// Empty when every field shows the model's value, else one line per field that does not: what it shows and what the
// model holds. An editor that shows no material shows nothing to compare.
std::string WhereEditorDiffersFromModel(const MaterialBase& editor);

} // namespace orvelle::testkit
