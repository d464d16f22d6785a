# Puts the Windows package together (run by the package_zip target):
#   tarvok-windows-x64/tarvok.exe, raylib.dll, assets/, README.md, licenses/
# and zips that folder into ZIP. Inputs: EXE, DEPS_DIR, SOURCE_DIR, STAGE_DIR, ZIP.

set(name tarvok-windows-x64)
set(root "${STAGE_DIR}/${name}")

# The font is converted at set-up and is not in the repository.
foreach(file assets/fonts/GloriaHallelujah-Regular.ttf assets/fonts/OFL.txt)
    if(NOT EXISTS "${SOURCE_DIR}/${file}")
        message(FATAL_ERROR "${file} not found: run scripts/setup.sh")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${root}")
file(COPY "${EXE}" "${DEPS_DIR}/bin/raylib.dll" "${SOURCE_DIR}/README.md" DESTINATION "${root}")
file(COPY "${SOURCE_DIR}/assets" DESTINATION "${root}")
# The licences of the libraries inside the game, as their sources give them.
file(COPY "${DEPS_DIR}/share/licenses/" DESTINATION "${root}/licenses")

get_filename_component(zip_dir "${ZIP}" DIRECTORY)
file(MAKE_DIRECTORY "${zip_dir}")
file(REMOVE "${ZIP}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
    WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "zipping ${name} failed")
endif()
message(STATUS "Windows package: ${ZIP}")
