# larkwell_resources(<target> NAME <name> PREFIX <prefix> BASE <folder> FILES <file>...)
#
# Compiles files into <target> as Qt resources under <prefix>, each named by its path
# relative to BASE. They register themselves when the program starts; for a static library
# they reach every program that links it as an object file, so the linker cannot leave them
# out for want of a reference.
#
# qt_add_resources would do, but rcc stamps each file's modification time into its output,
# and a fresh clone sets those times to the moment of cloning: no two clones would compile
# the same resource file, and the compiler cache could never share it. Here rcc runs with a
# fixed SOURCE_DATE_EPOCH (nothing reads a resource's time).
function(larkwell_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;PREFIX;BASE" "FILES")
    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.qrc")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/qrc_${arg_NAME}.cpp")
    set(contents "<RCC>\n  <qresource prefix=\"${arg_PREFIX}\">\n")
    foreach(file IN LISTS arg_FILES)
        file(RELATIVE_PATH alias "${arg_BASE}" "${file}")
        string(APPEND contents "    <file alias=\"${alias}\">${file}</file>\n")
    endforeach()
    string(APPEND contents "  </qresource>\n</RCC>\n")
    file(CONFIGURE OUTPUT "${qrc}" CONTENT "${contents}" @ONLY)
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1
            $<TARGET_FILE:Qt6::rcc> --name ${arg_NAME} --output "${output}" "${qrc}"
        DEPENDS ${arg_FILES} "${qrc}" Qt6::rcc
        COMMENT "Compiling the resources ${arg_NAME}"
        VERBATIM)
    set_source_files_properties("${output}" PROPERTIES
        GENERATED TRUE SKIP_AUTOGEN TRUE SKIP_UNITY_BUILD_INCLUSION TRUE)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        set(objects ${target}_${arg_NAME}_resources)
        add_library(${objects} OBJECT "${output}")
        target_link_libraries(${objects} PRIVATE Qt6::Core)
        target_sources(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    else()
        target_sources(${target} PRIVATE "${output}")
    endif()
endfunction()
