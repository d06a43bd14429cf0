# Menu pages and message boxes go to the screens framework.
target_link_libraries(Divert PRIVATE PlatformUI)
