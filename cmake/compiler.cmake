# Language level, warnings and sanitizers for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# platform/ also goes into the installer's shared library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG -D_FORTIFY_SOURCE=2 -fstack-protector-strong")
set(CMAKE_CXX_FLAGS_DEBUG "-g1 -D_GLIBCXX_ASSERTIONS")

add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
  -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports overlaps inside std::string's own operators (GCC bug 105329).
  add_compile_options(-Wno-restrict)
endif()

if(VELAFON_SANITIZERS)
  # Unoptimised, a sanitizer's build takes many times as long again, and the tests that flood the
  # phone take minutes on a busy machine; -O1 keeps the checks and the stack traces whole. Its
  # warnings of values that may be used uninitialised are false in the sanitizers' code (the
  # optimised build without them still gives them).
  add_compile_options(
    -O1 -fsanitize=${VELAFON_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer
    -fno-optimize-sibling-calls -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=${VELAFON_SANITIZERS})
endif()
if(VELAFON_LIBFUZZER)
  add_compile_options(-O1 -fsanitize=fuzzer-no-link -Wno-error)
endif()

# Both only save time, and are used where they are installed.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

find_package(Threads REQUIRED)
