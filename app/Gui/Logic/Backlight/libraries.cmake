# The event table is XML; the contrast controller uses the screens framework headers.
target_link_libraries(ScreenLight PRIVATE PkgConfig::PUGIXML)
target_link_libraries(ScreenLight PRIVATE PlatformUI)
