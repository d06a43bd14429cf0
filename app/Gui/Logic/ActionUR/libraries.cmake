# The key-input hook of the screens framework (remote key presses).
target_link_libraries(EventHooks PRIVATE PlatformUI)
