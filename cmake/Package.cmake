# `cpack --preset win32` makes the zip that a Windows user unpacks and starts. Settings and the autosave that a
# run in the build folder has left stay behind.
install(DIRECTORY ${CORVEL_DIST}/ DESTINATION . PATTERN *.ini EXCLUDE PATTERN corvel_c.dat EXCLUDE)

math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Corvel-${PROJECT_VERSION}-win${bits})
include(CPack)
