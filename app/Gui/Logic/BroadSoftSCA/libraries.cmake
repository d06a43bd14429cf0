# The shared-calls menu belongs to the talk screens.
target_link_libraries(SharedLine PRIVATE PlatformUI)
