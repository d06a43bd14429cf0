# The XML browser objects are XML; the parser's interface takes pugixml nodes.
target_link_libraries(PushPages PUBLIC PkgConfig::PUGIXML)
