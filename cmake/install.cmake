# What `cmake --install` puts on the system: the program, its help page, an icon and a desktop
# entry through which a browser hands `callto:` links to the phone.
install(TARGETS velafon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/resources/velafon.htp RENAME velafon.html
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velafon)
install(FILES app/resources/velafon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES app/resources/velafon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
