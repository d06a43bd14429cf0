# The wizard's flow asks the screens framework (network-changed flag, top
# window, the auto-provision sub-page).
target_link_libraries(Autoboard PRIVATE PlatformUI)
