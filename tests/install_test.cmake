# Installs the project into PREFIX, checks that both programs and both manual pages
# are there with the copyright and changelog, and runs each installed program on a transcript.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/skelvar bin/brannoch share/man/man1/skelvar.1.gz share/man/man1/brannoch.1.gz
             share/doc/stack-demos/copyright share/doc/stack-demos/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program skelvar brannoch)
  set(transcript ${SOURCE_DIR}/tests/${program}/transcripts/exit_with_entries)
  if(program STREQUAL skelvar)
    set(transcript ${SOURCE_DIR}/tests/${program}/transcripts/typed_ahead)
  endif()
  execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tests/run_transcript.py ${PREFIX}/bin/${program}
                          ${transcript}.in ${transcript}.out
                  RESULT_VARIABLE status)
  if(status)
    message(FATAL_ERROR "installed ${program} failed its transcript")
  endif()
endforeach()
