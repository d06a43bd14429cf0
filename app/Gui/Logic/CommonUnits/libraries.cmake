# The status list opens the idle-screen popups of the screens framework.
target_link_libraries(PhoneUtil PRIVATE PlatformUI)
