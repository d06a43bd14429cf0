# The talk screens and the user-interface devices of the screens framework.
target_link_libraries(CallFlow PRIVATE PlatformUI)
# The dial rule files are XML.
target_link_libraries(CallFlow PRIVATE PkgConfig::PUGIXML)
# The multicast paging library (tests raise its events, so it is public).
target_link_libraries(CallFlow PUBLIC PlatformPaging)
