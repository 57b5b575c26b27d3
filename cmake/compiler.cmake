# Language, warnings and code generation, the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Werror)
# Partly designated initialisers are how parameter records are filled.
add_compile_options(-Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports overlaps inside std::string that cannot happen.
    add_compile_options(-Wno-restrict)
endif()

# Pixel arithmetic is exact: no fused multiply-add, so every machine gives the same bytes. Nothing reads errno after
# a mathematical function or traps on floating-point flags; saying so changes no value and lets loops vectorise.
add_compile_options(-ffp-contract=off -fno-math-errno -fno-trapping-math)

if(PALIMAR_SANITIZERS)
    add_compile_options(-fsanitize=${PALIMAR_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${PALIMAR_SANITIZERS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Instrumentation makes these analyses misfire; the optimised build still has them.
        add_compile_options(-Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow)
    endif()
endif()
if(PALIMAR_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Programs and the platform library lie at the top of the build folder, modules in its PlugIns folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(PALIMAR_PLUGIN_DIRECTORY ${PROJECT_BINARY_DIR}/PlugIns)

include_directories(${PROJECT_SOURCE_DIR})
