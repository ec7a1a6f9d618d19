# cmake --install: the program in bin/, the host's shared libraries in
# lib/tintpad/, the plug-in in lib/tintpad/plugins/, the CP1251 fonts and
# the sample configuration in share/tintpad/, the desktop entry in
# share/applications/ (the folders of tp/installdirs.h). Every installed
# object finds the libraries it needs from its own place ($ORIGIN), so the
# installed tree can be moved as a whole.
if(NOT TARGET tintpad-configurator OR NOT TARGET tintpad)
  return()
endif()

set(TP_INSTALL_LIBDIR lib/tintpad)
set(TP_INSTALL_PLUGINDIR lib/tintpad/plugins)
set(TP_INSTALL_DATADIR share/tintpad)

set_target_properties(tintpad-configurator PROPERTIES INSTALL_RPATH "$ORIGIN/../${TP_INSTALL_LIBDIR}")
install(TARGETS tintpad-configurator RUNTIME DESTINATION bin)

foreach(lib win32 mfc42 scicomponent type32 BkEnd TxtEdt Seven frame)
  set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${lib} LIBRARY DESTINATION ${TP_INSTALL_LIBDIR})
endforeach()

set_target_properties(tintpad PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS tintpad LIBRARY DESTINATION ${TP_INSTALL_PLUGINDIR})

install(DIRECTORY ${PROJECT_BINARY_DIR}/platform/win32/fonts/ DESTINATION ${TP_INSTALL_DATADIR}/fonts
  FILES_MATCHING PATTERN "*.ttf")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${TP_INSTALL_DATADIR}/samples)
install(FILES ${PROJECT_SOURCE_DIR}/app/tintpad-configurator.desktop DESTINATION share/applications)

# The installed program on the installed sample, in a prefix of the build
# tree, so that the installation cannot go stale unnoticed.
add_test(NAME install_run
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-test
          -P ${PROJECT_SOURCE_DIR}/cmake/TpInstallTest.cmake)
set_tests_properties(install_run PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL FALSE)
