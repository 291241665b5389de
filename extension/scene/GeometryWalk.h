#pragma once
// The geometry walk: turns the open host model into the records of one export, flat
// (every face in world coordinates, one bucket per material) or instanced (each
// component definition once in its own coordinates, placed by instances), and sends
// or collects the model's lights. Every host call goes through the protected layer;
// a host error travels to the caller as RubyError.

#include "IMarkList.h"
#include "ILibrary.h"
#include "rubyDefModel.h"
#include "rubyModel.h"

#include <ruby.h>

namespace orvelle::ruby {

// "Light_GUID" of the instance's definition (of the entity itself when it is no
// component instance), or nothing when it holds no integer.
bool ReadLightKind(VALUE entity, int& kind);
// Sends one light instance through its engine writer at once; kinds other than
// point, spot and projector send nothing.
void ExportLight(VALUE entity, VALUE parentTransformation, iface::IMarkList* owner);
// The light-only walk: every light of the collection and of the groups and
// instances inside it, hidden or not.
void ExportLightsIn(VALUE entities, VALUE transformation, iface::IMarkList* owner);

// Fills the flat model from the model's entities, or from its selection.
bool FillFlat(rubyModel& model, VALUE hostModel, bool selectionOnly, iface::ILibrary* library);
// Fills a definition model (the top level) from the model's entities or selection.
bool FillDefinition(rubyDefModel& model, VALUE hostModel, bool selectionOnly, iface::ILibrary* library);
// One filled definition model for every definition with a visible instance.
thea::DefinitionModels CollectDefinitions(VALUE hostModel, iface::ILibrary* library, iface::IMarkList* owner);

// The export methods: upload what the walk collected into the engine's scene.
bool ExportFlat(VALUE hostModel, bool selectionOnly, iface::ILibrary* library, iface::IMarkList* owner);
bool ExportInstanced(VALUE hostModel, bool selectionOnly, iface::ILibrary* library, iface::IMarkList* owner);
bool ExportLights(VALUE hostModel, iface::IMarkList* owner);

} // namespace orvelle::ruby
