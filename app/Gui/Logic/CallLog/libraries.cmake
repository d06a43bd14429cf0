# The call log file is XML.
target_link_libraries(CallHistory PRIVATE PkgConfig::PUGIXML)
