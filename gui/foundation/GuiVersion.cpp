// Placeholder translation unit so the library has content until its windows land.
namespace orvelle::gui {
int LibraryVersion() { return 1; }
}
