# Shared build rules: warnings, sanitizers and the two helpers every folder uses.

add_library(pomrith_options INTERFACE)
target_compile_options(pomrith_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(pomrith_options INTERFACE
    POMRITH_LONG_VERSION="${POMRITH_LONG_VERSION}"
    POMRITH_PACKAGE_INFO="${POMRITH_PACKAGE_INFO}")
if(POMRITH_WERROR)
    target_compile_options(pomrith_options INTERFACE -Werror)
endif()
if(POMRITH_SANITIZE)
    target_compile_options(pomrith_options INTERFACE
        -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(pomrith_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# Sources are gathered per folder; when the list changes, moc must run again for the target even
# though no file it already knew has changed.
function(pomrith_rerun_moc_when_sources_change target sources)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    set(previous "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
    endif()
    if(NOT previous STREQUAL sources)
        file(WRITE "${stamp}" "${sources}")
        # Without its timestamp the autogen step runs again and sees the new files.
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()

# pomrith_add_library(<name> LINKS ... [PRIVATE ...] [SOURCES ...])
# Makes the static library pomrith_<name> from every .cpp of one src/ folder (plus SOURCES); its
# headers are included as "folder/Header.h" from src/. LINKS are the libraries its headers need
# (its users get them too), PRIVATE those only its sources need; scripts/check-folders.sh holds the
# program's own libraries in them to what the folder includes.
function(pomrith_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE" ${ARGN})
    file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_library(pomrith_${name} STATIC ${folder_sources} ${ARG_SOURCES})
    pomrith_rerun_moc_when_sources_change(pomrith_${name} "${folder_sources}")
    target_include_directories(pomrith_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(pomrith_${name} PUBLIC pomrith_options ${ARG_LINKS} PRIVATE ${ARG_PRIVATE})
endfunction()

# pomrith_add_test(<name> [PROGRAM] LINKS ...)
# One Qt Test executable per test folder, made of every Test*.cpp there (each registers its class
# with POMRITH_TEST), registered with CTest; it runs with its own temporary home. PROGRAM, for a
# folder whose code runs on the program's shell: its tests start the services main() starts.
function(pomrith_add_test name)
    cmake_parse_arguments(ARG "PROGRAM" "" "SOURCES;LINKS" ${ARGN})
    file(GLOB folder_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp")
    if(ARG_PROGRAM)
        list(APPEND ARG_SOURCES "${CMAKE_SOURCE_DIR}/tests/testlib/ProgramServices.cpp")
        list(APPEND ARG_LINKS pomrith_app pomrith_framework_widgets)
    endif()
    add_executable(test_${name} ${folder_tests} ${ARG_SOURCES})
    pomrith_rerun_moc_when_sources_change(test_${name} "${folder_tests}")
    target_link_libraries(test_${name} PRIVATE pomrith_testlib Qt6::Test ${ARG_LINKS})
    add_test(NAME ${name} COMMAND test_${name})
    # The window suites drive real windows through waits for another program's lock: on a slow
    # machine they take minutes, and a time-out must catch a hang, not a slow run.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 900)
endfunction()
