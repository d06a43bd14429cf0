# The contact, group and shortcut files are XML.
target_link_libraries(ContactsCore PRIVATE PkgConfig::PUGIXML)
# The LDAP switch is answered by the outside LDAP look-up service (screens stand-in).
target_link_libraries(ContactsCore PRIVATE PlatformUI)
