# The menu controller of the screens framework (page titles and menus), and
# the user password file of libPhoneUtil (crypt).
target_link_libraries(PrefsLogic PRIVATE PlatformUI)
# The IP-camera list is XML.
target_link_libraries(PrefsLogic PRIVATE PkgConfig::PUGIXML)
