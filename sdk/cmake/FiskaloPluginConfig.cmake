# find_package(FiskaloPlugin): building plug-ins for Fiskalo.
#
#   FiskaloPlugin::FiskaloPlugin   the header fiskalo_plugin.h and hidden visibility
#   fiskalo_add_plugin(<target> <FILE NAME> <source>...)
#                                  a plug-in library named <FILE NAME>.DLL (no "lib"), for
#                                  instance PLUGIN42, exporting only the entry points
get_filename_component(_fiskalo_plugin_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET FiskaloPlugin::FiskaloPlugin)
    add_library(FiskaloPlugin::FiskaloPlugin INTERFACE IMPORTED)
    set_target_properties(FiskaloPlugin::FiskaloPlugin PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_fiskalo_plugin_prefix}/include/fiskalo"
        INTERFACE_COMPILE_OPTIONS "-fvisibility=hidden")
endif()
unset(_fiskalo_plugin_prefix)

function(fiskalo_add_plugin target file_name)
    add_library(${target} MODULE ${ARGN})
    target_link_libraries(${target} PRIVATE FiskaloPlugin::FiskaloPlugin)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".DLL"
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
