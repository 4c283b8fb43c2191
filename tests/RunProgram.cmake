# Runs one program for a ctest test and checks how it ended (see gpr_add_program_test):
#   cmake -DFOLDER=dir -DEXIT_STATUS=n -DOUTPUT_COUNT=k -DOUTPUT_0=regex ... -DUNSET_ENV=a,b
#         -P RunProgram.cmake -- program args...
# Fails when the program crashed or was killed, exited with another status, or its combined
# stdout and stderr miss one of the regexes.
set(command "")
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "RunProgram.cmake: no program after --")
endif()

if(UNSET_ENV)
  string(REPLACE "," ";" unset_list "${UNSET_ENV}")
  foreach(var IN LISTS unset_list)
    unset(ENV{${var}})
  endforeach()
endif()

# The test's own folder starts empty on every run.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")

set(problems "")
if(NOT status STREQUAL "${EXIT_STATUS}")
  string(APPEND problems "exit status '${status}', expected ${EXIT_STATUS}\n")
endif()
if(OUTPUT_COUNT GREATER 0)
  math(EXPR last_output "${OUTPUT_COUNT} - 1")
  foreach(i RANGE ${last_output})
    if(NOT output MATCHES "${OUTPUT_${i}}")
      string(APPEND problems "output does not match: ${OUTPUT_${i}}\n")
    endif()
  endforeach()
endif()
if(problems)
  message(FATAL_ERROR "${problems}(folder kept for a look: ${FOLDER})")
endif()
file(REMOVE_RECURSE "${FOLDER}")
