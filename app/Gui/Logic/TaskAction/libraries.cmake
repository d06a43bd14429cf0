# Outside libraries of libJobRunner: the platform's download library and LDAP client.
target_link_libraries(JobRunner PRIVATE PlatformDL PlatformLDAP)
