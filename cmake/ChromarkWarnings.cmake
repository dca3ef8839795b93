# One warning set for every target of ours, the same for GCC, clang and
# mingw-w64, and no target that adds or drops one of its own. Included after
# GoogleTest is added, so that GoogleTest's own sources keep their flags; its
# headers come in as system headers and stay quiet in our tests.
set(CHROMARK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 warns of an overlap inside libstdc++ wherever a literal is joined to
# a temporary string ("w" + std::to_string(i)): its bug 105329, not ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CHROMARK_WARNINGS -Wno-restrict)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${CHROMARK_WARNINGS}>")

# Under CI a new warning fails the build; at a desk it stays a warning, so an
# unfinished edit still builds and runs.
if("$ENV{CI}" STREQUAL "true")
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
