# `cmake --install`: the game in bin/, its desktop back end (the window and the screenshots) in lib/mishap/, its resources in share/mishap/resources (found from the program's own
# place, src/app/CMakeLists.txt), its menu entry and its icon in the freedesktop places under share/.
include(GNUInstallDirs)

install(TARGETS mishap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET mishap_desktop)
  install(TARGETS mishap_desktop LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/mishap)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mishap/resources)
install(FILES ${PROJECT_SOURCE_DIR}/dist/mishap.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The window's icon is the menu's: one SVG, and the pictures tools/make_icons renders from it.
install(FILES ${PROJECT_SOURCE_DIR}/resources/Sprite/app_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME mishap.svg)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/${size}x${size}/mishap.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
