# The call log file is XML.
target_link_libraries(CallHistory PRIVATE PkgConfig::PUGIXML)
# The server call log's title goes to the menu screens.
target_link_libraries(CallHistory PRIVATE PlatformUI)
