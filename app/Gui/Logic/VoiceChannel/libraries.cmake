# Calls into the screens framework and the user-interface devices (channel
# icon, headset lamp, test mode, talk and idle screen state).
target_link_libraries(AudioPath PRIVATE PlatformUI)
