# The hot-desk page and the idle-screen popup of the screens framework.
target_link_libraries(DeskShare PRIVATE PlatformUI)
