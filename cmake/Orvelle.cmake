# The Ruby interpreter is not instrumented: a sanitizer build preloads the sanitizer runtimes into it before any
# instrumented extension is loaded (clang's shared runtime carries both; the thread sanitizer build sets its own in cmake/tsan).
if(ORVELLE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(ORVELLE_SANITIZER_PRELOAD ${ORVELLE_SANITIZER_RUNTIME_DIR}/libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
elseif(ORVELLE_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(ORVELLE_SANITIZER_PRELOAD "${asan}:${ubsan}")
endif()

# orvelle_add_areas(<folder>...)
# Adds each folder by name: a missing one stops the configure step and names
# itself, rather than quietly taking its targets and tests out of the build.
macro(orvelle_add_areas)
  foreach(area ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      message(FATAL_ERROR "Area ${area} is missing: no ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt")
    endif()
    add_subdirectory(${area})
  endforeach()
endmacro()

# orvelle_deliverable(<target> <file name without .so>)
# Puts a shared library into the plug-in folder under the name the host and the
# engine look for.
function(orvelle_deliverable target file_name)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${ORVELLE_PLUGIN_DIR})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

# orvelle_gtest(<name> SOURCES ... LIBS ...)
# One GoogleTest executable registered with CTest under <name>.
function(orvelle_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORVELLE_PLUGIN_DIR="${ORVELLE_PLUGIN_DIR}"
    ORVELLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL orvelle_test_defaults [[${name}]])")
endfunction()

# orvelle_room_gtest(<name> SOURCES ... LIBS ...)
# A GoogleTest executable over the real extension with the host and engine stand-ins, under a display: linked with
# the embedded Ruby, the GUI library, its test kit and the room tests' own, built after the engine stand-in and the
# plug-in folder's resources, with a home of its own in its build folder and five minutes to run.
function(orvelle_room_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  orvelle_gtest(${name} SOURCES ${T_SOURCES}
    LIBS orvelle_embedded_ruby orvelle_gui orvelle_gui_test_kit orvelle_room_test_kit ${T_LIBS})
  add_dependencies(${name} KerkytheaEcho orvelle_resources)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "HOME=${CMAKE_CURRENT_BINARY_DIR}/home;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/home/data")
endfunction()

# orvelle_test_library(<name> SOURCES ... LIBS ...)
# Helpers shared by test executables, compiled once: a static library whose folder
# is on its users' include path, with the same folder names the tests have.
function(orvelle_test_library name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    ORVELLE_PLUGIN_DIR="${ORVELLE_PLUGIN_DIR}"
    ORVELLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# orvelle_ruby_test(<name> <script> [DEPENDS targets...])
# A minitest script run by the real Ruby interpreter, registered with CTest.
# The host stand-in's library folder is on the load path.
function(orvelle_ruby_test name script)
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  add_test(NAME ${name} COMMAND ${RUBY_EXECUTABLE} -I${PROJECT_SOURCE_DIR}/platform/host/lib ${script})
  set(environment
    "ORVELLE_PLUGIN_DIR=${ORVELLE_PLUGIN_DIR};ORVELLE_BUILD_DIR=${CMAKE_BINARY_DIR};ORVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ORVELLE_SANITIZER_PRELOAD)
    list(APPEND environment "LD_PRELOAD=${ORVELLE_SANITIZER_PRELOAD}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL orvelle_test_defaults [[${name}]])")
endfunction()

# orvelle_test_defaults(<test>)
# Run at the end of the test's folder (deferred by the functions that add tests), after
# the folder's own settings: a test that names no home gets one of its own in the build
# tree, and every test the system-wide XDG configuration folder of its home, so that no
# test writes into the user's folders or, run as root, the system's. A sanitizer build
# runs several times slower, so a folder's time limit, there to catch a hang, grows with it; so does the 600 s that
# ./orvelle gives ctest for a test that names no limit of its own. GoogleTest programs shuffle.
function(orvelle_test_defaults test)
  get_property(timeout TEST ${test} PROPERTY TIMEOUT)
  if(NOT timeout)
    set(timeout 600)
  endif()
  if(ORVELLE_TIMEOUT_SCALE GREATER 1)
    math(EXPR timeout "${timeout} * ${ORVELLE_TIMEOUT_SCALE}")
    set_property(TEST ${test} PROPERTY TIMEOUT ${timeout})
  endif()
  get_property(environment TEST ${test} PROPERTY ENVIRONMENT)
  set(home ${CMAKE_BINARY_DIR}/test-homes/${test})
  if(NOT environment MATCHES "(^|;)HOME=")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "HOME=${home}")
  endif()
  if(NOT environment MATCHES "(^|;)(HOME|XDG_DATA_HOME)=")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_DATA_HOME=${home}/data")
  endif()
  if(NOT environment MATCHES "(^|;)XDG_CONFIG_DIRS=")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_CONFIG_DIRS=${home}/etc-xdg")
  endif()
  # GoogleTest programs run their cases in a new order each time (the seed is printed first), so that no case leans
  # on what an earlier one left.
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_SHUFFLE=1")
endfunction()

# orvelle_gui_export_map(<output> <needs>)
# A linker version script that shows the process the GUI library's entry points of the list whose need matches the
# <needs> pattern ("Required|Optional" for all), and DllMain; nothing else. Written from the list at configure time,
# and only when it changes, so a build relinks only for a changed list.
function(orvelle_gui_export_map output needs)
  set(list_file ${PROJECT_SOURCE_DIR}/interfaces/GuiEntryPoints.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(READ ${list_file} list_text)
  string(REGEX MATCHALL "X\\([A-Za-z]+, (${needs})," entries "${list_text}")
  set(globals "    DllMain;\n")
  foreach(entry ${entries})
    string(REGEX REPLACE "^X\\(([A-Za-z]+),.*" "\\1" name "${entry}")
    string(APPEND globals "    ${name};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "{\n  global:\n${globals}  local:\n    *;\n};\n" @ONLY)
endfunction()
