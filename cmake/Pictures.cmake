# The programs' pictures are SVG files, drawn by Qt's SVG module where it is
# there. The Windows build has none: there they are drawn on the build
# machine, by a render_pictures program built for it, as PNG files of the
# size the programs show them in and twice that ("@2x", which Qt takes on
# screens of a higher density).
# The pictures' file names end in the type the code asks for.
if(WIN32)
    add_compile_definitions(JOTBIN_PICTURE_TYPE=".png")
else()
    add_compile_definitions(JOTBIN_PICTURE_TYPE=".svg")
endif()
if(WIN32)
    set(JOTBIN_PICTURE_RENDERER "" CACHE FILEPATH
        "render_pictures, built for the build machine (see packaging/windows)")
    if(NOT EXISTS "${JOTBIN_PICTURE_RENDERER}")
        message(FATAL_ERROR "A Windows build draws its pictures with render_pictures: build it "
                            "for this machine and name it in JOTBIN_PICTURE_RENDERER.")
    endif()
endif()

# Adds the SVG files (paths below base) to the target's resources under the
# prefix: as they are, or on Windows as PNG files of the same name.
function(jotbin_add_pictures target resource prefix base size)
    if(NOT WIN32)
        qt_add_resources(${target} ${resource} PREFIX ${prefix} BASE ${base} FILES ${ARGN})
        return()
    endif()
    set(rendered_base ${CMAKE_CURRENT_BINARY_DIR}/${resource}-rendered)
    set(rendered)
    math(EXPR double "${size} * 2")
    foreach(svg ${ARGN})
        cmake_path(ABSOLUTE_PATH svg BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        cmake_path(RELATIVE_PATH svg BASE_DIRECTORY ${base} OUTPUT_VARIABLE relative)
        cmake_path(REPLACE_EXTENSION relative LAST_ONLY .png OUTPUT_VARIABLE png)
        cmake_path(REPLACE_EXTENSION relative LAST_ONLY @2x.png OUTPUT_VARIABLE png2x)
        cmake_path(GET png PARENT_PATH folder)
        add_custom_command(OUTPUT ${rendered_base}/${png} ${rendered_base}/${png2x}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${rendered_base}/${folder}
            COMMAND ${JOTBIN_PICTURE_RENDERER} png ${svg} ${rendered_base}/${png} ${size}
            COMMAND ${JOTBIN_PICTURE_RENDERER} png ${svg} ${rendered_base}/${png2x} ${double}
            DEPENDS ${svg} VERBATIM)
        list(APPEND rendered ${rendered_base}/${png} ${rendered_base}/${png2x})
    endforeach()
    qt_add_resources(${target} ${resource} PREFIX ${prefix} BASE ${rendered_base} FILES ${rendered})
endfunction()

# The program's icon in a Windows program file: the icon file, drawn at the
# sizes Windows shows, and the resource script that names it.
function(jotbin_add_program_icon target svg)
    if(NOT WIN32)
        return()
    endif()
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
    add_custom_command(OUTPUT ${ico}
        COMMAND ${JOTBIN_PICTURE_RENDERER} ico ${svg} ${ico} 16 20 24 32 40 48 64 256
        DEPENDS ${svg} VERBATIM)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-icon.rc)
    file(WRITE ${rc} "1 ICON \"${ico}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
    target_sources(${target} PRIVATE ${rc})
endfunction()

# A Windows program's version resource, which Explorer, Task Manager and
# Apps & features show: product name, version (the project's), what it is,
# its maker and its file's name.
function(jotbin_add_version_resource target description)
    if(NOT WIN32)
        return()
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
    set(numbers "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    file(WRITE ${rc} "1 VERSIONINFO
FILEVERSION ${numbers}
PRODUCTVERSION ${numbers}
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"The Jotbin developers\"
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"LegalCopyright\", \"Copyright 2026 The Jotbin developers\"
      VALUE \"OriginalFilename\", \"${target}.exe\"
      VALUE \"ProductName\", \"Jotbin\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
    target_sources(${target} PRIVATE ${rc})
endfunction()
