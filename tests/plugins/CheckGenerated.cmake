# cmake -DGENERATOR=<program> -DFROZEN=<file> -DOUTPUT=<scratch file> -P CheckGenerated.cmake
# Fails unless the generator's output is byte for byte the frozen file.
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${FROZEN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${FROZEN} differs from the generator's output ${OUTPUT}")
endif()
