# Park notifications and the server's call documents are XML.
target_link_libraries(Parking PRIVATE PkgConfig::PUGIXML)
