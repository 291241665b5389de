#pragma once
// The observer classes OrvelleMatObserver and OrvelleAppObserver: plain Ruby objects
// that reach the application object through $orvelle_render. An OrvelleAppObserver
// watches the host application and, one per model, the active model's undo and redo.

#include <ruby.h>

namespace orvelle {
class OrvelleApp;

namespace ruby {

void DefineMatObserver();
void DefineAppObserver();

// When OrvelleMatObserver is defined: a new one watches the active model's materials,
// and every material of the active model is flagged as changed (a flag up already is left).
void ArmMaterialObserver(OrvelleApp& app);
// When OrvelleAppObserver is defined: a new one watches the active model's undo and redo.
void ArmModelObserver();
// Sets "mat_changed" of the dictionary "Orvelle" to Ruby true on the material, unless it holds true already.
void FlagMaterialChanged(OrvelleApp& app, VALUE material);

} // namespace ruby
} // namespace orvelle
