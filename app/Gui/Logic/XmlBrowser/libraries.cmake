# The XML browser objects are XML; the parser's interface takes pugixml nodes.
# The screens framework: the idle screen's status lines, returning to idle.
target_link_libraries(PushPages PUBLIC PkgConfig::PUGIXML PRIVATE PlatformUI)
