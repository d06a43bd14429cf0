# The service documents are XML.
target_link_libraries(CallServices PRIVATE PkgConfig::PUGIXML)
