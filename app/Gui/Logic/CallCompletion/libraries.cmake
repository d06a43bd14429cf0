# The idle-screen question of the screens framework.
target_link_libraries(CampOn PRIVATE PlatformUI)
