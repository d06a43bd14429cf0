# The menu controller of the screens framework.
target_link_libraries(HomeView PRIVATE PlatformUI)
