# cmake -DNM=<nm> -DLIBRARY=<shared library> -P CheckExports.cmake
# Fails unless the library's defined dynamic symbols are exactly the plug-in's four entry points.
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
list(SORT symbols)
set(expected GetModuleName GetModuleTemplate GetModuleVersion GetNewObject)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${symbols}], expected exactly [${expected}]")
endif()
message(STATUS "${LIBRARY}: ${symbols}")
