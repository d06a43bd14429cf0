target_link_libraries(PhoneUtil PRIVATE crypt)
# Calls into the screens framework (idle-screen question, return to idle,
# idle-screen popups of the status list).
target_link_libraries(PhoneUtil PRIVATE PlatformUI)
# The media folder-list files, the feature synchronisation documents and the
# programmable-key file are XML.
target_link_libraries(PhoneUtil PRIVATE PkgConfig::PUGIXML)
# The Bluetooth library (adapter of the headset manager).
target_link_libraries(PhoneUtil PUBLIC PlatformBT)
