# Windows x64 build, cross-compiled with cmake/mingw-w64-x86_64.cmake (see `make windows`).
# Included by the top-level CMakeLists.txt in place of the Linux targets:
#   tarvok.exe        the game, a console program that loads raylib from raylib.dll
#   unit_tests.exe    the unit tests of the Windows code paths, run under wine by the tests
#   package_zip       out/tarvok-windows-x64.zip
# TARVOK_DEPS_DIR is the prefix made by scripts/setup-windows.sh.

foreach(file lib/libraylib.dll.a bin/raylib.dll include/raylib.h include/raygui.h)
    if(NOT EXISTS "${TARVOK_DEPS_DIR}/${file}")
        message(FATAL_ERROR "${TARVOK_DEPS_DIR}/${file} not found: run scripts/setup-windows.sh (or make windows)")
    endif()
endforeach()
set(TARVOK_RAYLIB_DLL "${TARVOK_DEPS_DIR}/bin/raylib.dll")

add_library(tarvok_deps INTERFACE)
target_include_directories(tarvok_deps SYSTEM INTERFACE "${TARVOK_DEPS_DIR}/include")
# raylib's functions come from raylib.dll through its import library. No
# USE_LIBTYPE_SHARED: raygui.h keys its dllimport off the same macro, but raygui
# is compiled into the game; the import library's stubs serve calls made
# without dllimport just as well.
target_link_libraries(tarvok_deps INTERFACE "${TARVOK_DEPS_DIR}/lib/libraylib.dll.a")
# libgcc, libstdc++ and winpthread go into the executables, so they need no
# MinGW runtime DLL: only raylib.dll and the system's own.
target_link_options(tarvok_deps INTERFACE -static)

# Version and icon resources (windres; RC can only be enabled at file scope).
enable_language(RC)

# Called by the top-level CMakeLists.txt once tarvok_core and tarvok exist;
# it returns right after, so none of the Linux tests are configured here.
function(tarvok_windows_targets)
    # advapi32: the random seed comes from its SystemFunction036.
    target_link_libraries(tarvok_core PUBLIC advapi32)

    # The resources in a library of their own, so the C++ warning flags on
    # tarvok never reach windres; it finds the icon relative to the source root.
    configure_file("${CMAKE_SOURCE_DIR}/src/platform/windows/tarvok.rc.in" "${CMAKE_BINARY_DIR}/tarvok.rc" @ONLY)
    set_source_files_properties("${CMAKE_BINARY_DIR}/tarvok.rc" PROPERTIES
        OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/assets/icon/tarvok.ico")
    add_library(tarvok_resources OBJECT "${CMAKE_BINARY_DIR}/tarvok.rc")
    target_include_directories(tarvok_resources PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(tarvok PRIVATE tarvok_resources)
    # raylib.dll beside the executables, so they run from the build directory.
    add_custom_command(TARGET tarvok POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${TARVOK_RAYLIB_DLL}" "$<TARGET_FILE_DIR:tarvok>")

    # ---------------------------------------------------------------- unit tests under wine

    # Only the tests of code that differs on Windows: settings line ends and seeding.
    # GoogleTest comes cross-built in the deps prefix (scripts/setup-windows.sh).
    set(GTest_DIR "${TARVOK_DEPS_DIR}/lib/cmake/GTest" CACHE PATH "GoogleTest built for Windows" FORCE)
    find_package(GTest CONFIG REQUIRED)
    add_executable(unit_tests EXCLUDE_FROM_ALL
        "${CMAKE_SOURCE_DIR}/tests/unit_settings.cpp"
        "${CMAKE_SOURCE_DIR}/tests/unit_random.cpp"
        "${CMAKE_SOURCE_DIR}/tests/support/alloc_counter.cpp")
    target_compile_options(unit_tests PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(unit_tests PRIVATE TARVOK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_compile_options(unit_tests PRIVATE ${TARVOK_WARNINGS})
    target_link_libraries(unit_tests PRIVATE tarvok_core GTest::gtest GTest::gmock GTest::gtest_main)
    add_custom_command(TARGET unit_tests POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${TARVOK_RAYLIB_DLL}" "$<TARGET_FILE_DIR:unit_tests>")

    # ---------------------------------------------------------------- package

    set(TARVOK_PACKAGE_ZIP "${CMAKE_SOURCE_DIR}/out/tarvok-windows-x64.zip" CACHE FILEPATH "The Windows package made by package_zip")
    add_custom_target(package_zip
        COMMAND "${CMAKE_COMMAND}"
            -D "EXE=$<TARGET_FILE:tarvok>"
            -D "DEPS_DIR=${TARVOK_DEPS_DIR}"
            -D "SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            -D "STAGE_DIR=${CMAKE_BINARY_DIR}/package"
            -D "ZIP=${TARVOK_PACKAGE_ZIP}"
            -P "${CMAKE_SOURCE_DIR}/cmake/package-windows.cmake"
        DEPENDS tarvok
        VERBATIM)
endfunction()
