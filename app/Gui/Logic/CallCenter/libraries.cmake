# The power LED (screens stand-in) and the queue-status documents (XML).
target_link_libraries(QueueAgent PRIVATE PlatformUI PkgConfig::PUGIXML)
