# Key presses go to the screens framework's input hook.
target_link_libraries(KeyPanel PRIVATE PlatformUI)
# The key files are XML.
target_link_libraries(KeyPanel PRIVATE PkgConfig::PUGIXML)
# Paging keys check their multicast address with the paging logic.
target_link_libraries(KeyPanel PRIVATE PlatformPaging)
