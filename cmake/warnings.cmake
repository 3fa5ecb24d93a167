# The project's warnings, given to each of its own targets (never to GoogleTest's or
# another's). They become errors in the developer and CI presets
# (CMAKE_COMPILE_WARNING_AS_ERROR), so that a newer compiler with a new warning can
# still build a release. Sign changes stay allowed (GCC's -Wconversion leaves them
# alone in C++; clang's does not): the teaching files index their stacks with the
# 16-bit numbers the dialogue reads.
function(stack_demos_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  # GCC 12 warns of overlapping copies inside std::string's own code once it is
  # optimised, a known false alarm of that version.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
endfunction()
