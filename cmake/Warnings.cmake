# Every target of the project is built with the same strict warnings.
add_compile_options(-Wall -Wextra -Werror)

# g++ 12 misreports -Wrestrict and -Wstringop-overread inside the standard library's own
# std::string and std::vector code (memcpy/memcmp of "9223372036854775810 or more bytes") once
# -O3 inlines it, a known compiler fault that broke the Release build. Only these two are off,
# and only for g++ 12; ./test builds Release too, so any new false alarm shows up at once.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overread)
endif()

# The float trigonometry is the project's own (src/platform/math/DeterministicTrig.h): the
# compiler must not work out sinf(constant) and the like by itself, with other rounding.
foreach(fn sinf cosf sincosf tanf asinf acosf atanf atan2f)
  add_compile_options(-fno-builtin-${fn})
endforeach()
