# The contact, group and shortcut files are XML.
target_link_libraries(ContactsCore PRIVATE PkgConfig::PUGIXML)
