# Key presses go to the screens framework's input hook.
target_link_libraries(KeyPanel PRIVATE PlatformUI)
