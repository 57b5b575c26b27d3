# The kinds of target that a folder can declare. A target's sources are the .cpp files of its folder and of the
# sub-folders that it names.

# Adds `folder` if it has a CMakeLists.txt, then every folder below it that has one.
function(palimar_add_folder folder)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "")
    list(SORT lists)
    foreach(directory IN LISTS lists)
        add_subdirectory(${directory})
    endforeach()
endfunction()

function(palimar_glob_sources result)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp ${patterns})
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# palimar_library(<target> [SHARED] [FOLDERS <sub-folder>...] [LINKS <target>...] [PRIVATE_LINKS <dependency>...])
# A folder of the product. It may include only from the folders that it links, directly or through them.
function(palimar_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "SHARED" "" "FOLDERS;LINKS;PRIVATE_LINKS")
    palimar_glob_sources(sources ${ARG_FOLDERS})
    if(ARG_SHARED)
        add_library(${target} SHARED ${sources})
    else()
        add_library(${target} STATIC ${sources})
    endif()
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    set_property(GLOBAL APPEND PROPERTY PALIMAR_LIBRARIES ${target})
endfunction()

# Links every static library under isobmff/ and common/ into `target`, with the objects that nothing refers to.
function(palimar_link_whole_library target)
    set_property(GLOBAL APPEND PROPERTY PALIMAR_WHOLE_LIBRARY_USERS ${target})
endfunction()

function(palimar_finish_whole_library)
    get_property(users GLOBAL PROPERTY PALIMAR_WHOLE_LIBRARY_USERS)
    get_property(libraries GLOBAL PROPERTY PALIMAR_LIBRARIES)
    foreach(library IN LISTS libraries)
        get_target_property(directory ${library} SOURCE_DIR)
        file(RELATIVE_PATH directory ${PROJECT_SOURCE_DIR} ${directory})
        if(directory MATCHES "^(isobmff|common)")
            foreach(user IN LISTS users)
                # Not --whole-archive: CMake may name an archive twice, which would define everything twice.
                target_sources(${user} PRIVATE $<TARGET_OBJECTS:${library}>)
                target_link_libraries(${user} PRIVATE ${library})
            endforeach()
        endif()
    endforeach()
endfunction()

# Every test runs with this, however ctest is started. Threads that spin while they wait for the next loop take the
# processors from those that have work when many test programs share a busy machine, and a test that takes a second
# alone then outlasts its timeout.
set(PALIMAR_TEST_ENVIRONMENT OMP_WAIT_POLICY=passive)

# palimar_test(<target> [FOLDERS <sub-folder>...] [LINKS <target>...] [NEEDS <target>...])
# One GoogleTest program, build/tests/<target>. NEEDS names what it loads or runs.
function(palimar_test target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;LINKS;NEEDS")
    if(NOT PALIMAR_TESTS)
        return()
    endif()
    palimar_glob_sources(sources ${ARG_FOLDERS})
    add_executable(${target} ${sources})
    # Test code gains nothing from the optimiser but a longer build.
    target_compile_options(${target} PRIVATE -O1)
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} palimar_test_sandbox GTest::gmock GTest::gtest_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    if(ARG_NEEDS)
        add_dependencies(${target} ${ARG_NEEDS})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 600 ENVIRONMENT ${PALIMAR_TEST_ENVIRONMENT})
endfunction()

# palimar_benchmark(<target> [OWN_MAIN] [LINKS <target>...] [NEEDS <target>...])
# One Google Benchmark program, build/bench/<target>, from a folder of its own under bench/.
function(palimar_benchmark target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "OWN_MAIN" "" "LINKS;NEEDS")
    palimar_glob_sources(sources)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} benchmark::benchmark)
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${target} PRIVATE benchmark::benchmark_main)
    endif()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
    if(ARG_NEEDS)
        add_dependencies(${target} ${ARG_NEEDS})
    endif()
endfunction()

# palimar_fuzzer(<target> [LINKS <target>...])
# One libFuzzer program, build-fuzz/fuzz/<target>, from a folder of its own under fuzz/. A test of the same name
# replays the files in that folder's seeds/.
function(palimar_fuzzer target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LINKS")
    palimar_glob_sources(sources)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    file(GLOB seeds CONFIGURE_DEPENDS seeds/*)
    add_test(NAME ${target} COMMAND ${target} -runs=0 ${seeds})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT ${PALIMAR_TEST_ENVIRONMENT})
    if(NOT TARGET fuzzers)
        add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${target})
endfunction()
