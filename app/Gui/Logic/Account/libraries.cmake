# The balance answer is XML.
target_link_libraries(Lines PRIVATE PkgConfig::PUGIXML)
