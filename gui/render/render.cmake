# The image conversion must give the same bytes on every build: keep every
# multiply and add apart (no fused multiply-add) and never relax IEEE rules.
# Included by gui/ and by the tests and benchmarks that compile these sources.
file(GLOB ORVELLE_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
# The render manager drives a whole render window's render: not part of the conversion.
list(FILTER ORVELLE_RENDER_SOURCES EXCLUDE REGEX "/RenderManager\\.cpp$")
set_source_files_properties(${ORVELLE_RENDER_SOURCES} PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")
# The raw copy of the render image goes to the paths manager's user data
# folder, and FreeImage is started through the library's record of it: builds
# that take the conversion alone need these three as well.
list(APPEND ORVELLE_RENDER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../foundation/PathsManager.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../foundation/DataFolders.cpp ${CMAKE_CURRENT_LIST_DIR}/../foundation/FreeImageModule.cpp)
