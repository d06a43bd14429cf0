# The anywhere documents are XML.
target_link_libraries(ReachOut PRIVATE PkgConfig::PUGIXML)
