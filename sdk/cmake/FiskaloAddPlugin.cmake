# fiskalo_add_plugin(<target> <FILE NAME> <source>...): the plug-in library <FILE NAME>.DLL.
function(fiskalo_add_plugin target file_name)
    add_library(${target} MODULE ${ARGN})
    target_link_libraries(${target} PRIVATE FiskaloPlugin::FiskaloPlugin)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".DLL"
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # A newer Qt than the program's would not even load; another major version breaks at once.
    if(Qt6_VERSION AND FiskaloPlugin_QT_VERSION AND Qt6_VERSION VERSION_GREATER FiskaloPlugin_QT_VERSION)
        string(REGEX MATCH "^[0-9]+\\.[0-9]+" _plugin_qt "${Qt6_VERSION}")
        string(REGEX MATCH "^[0-9]+\\.[0-9]+" _program_qt "${FiskaloPlugin_QT_VERSION}")
        if(_plugin_qt VERSION_GREATER _program_qt)
            message(WARNING "${target}: built against Qt ${Qt6_VERSION}, but Fiskalo uses Qt "
                            "${FiskaloPlugin_QT_VERSION}; the plug-in will not load. Build it against "
                            "the program's Qt.")
        endif()
    endif()
endfunction()
