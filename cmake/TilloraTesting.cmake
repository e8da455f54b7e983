# tillora_add_gtest(NAME SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable per folder; each test case becomes a ctest test.
# LABELS: "unit" (core logic, runs in the sanitizer build too), "widget"
# (offscreen Qt), "integration" (real servers on loopback), "e2e" (Xvfb).
# The target unit_tests builds only the unit tests (the sanitizer build needs
# no more).
add_custom_target(unit_tests)

function(tillora_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    # A Windows test under Wine sees the Linux file system as drive Z:.
    set(drive "")
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        set(drive "Z:")
    endif()
    target_compile_definitions(${name} PRIVATE
        TILLORA_TEST_DATA="${drive}${PROJECT_SOURCE_DIR}/tests/data"
        TILLORA_BIN_DIR="${drive}${PROJECT_BINARY_DIR}/bin")
    if("unit" IN_LIST ARG_LABELS)
        add_dependencies(unit_tests ${name})
    endif()
    # A program's first start under Wine can take longer than the default 5 s.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
