# Fails when any program in PROGRAMS loads a library matching the regular expression FORBIDDEN,
# directly or through another library (as ldd resolves them).
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${program} failed (${status})")
  endif()
  string(REGEX MATCHALL "[^ \t\n]*(${FORBIDDEN})[^ \t\n]*" found "${loaded}")
  if(found)
    message(FATAL_ERROR "${program} loads ${found}")
  endif()
  message(STATUS "${program}: none of ${FORBIDDEN}")
endforeach()
