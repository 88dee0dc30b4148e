# The Debian package from the install target (tools/package): configured with CMAKE_INSTALL_PREFIX=/usr
# and VZ_INSTALL_SYSTEM_BROWSER_HOSTS=ON, `cpack` writes build/vevozozu_<version>_amd64.deb. The shared
# libraries' packages are computed (dpkg-shlibdeps, from dpkg-dev); what the program loads by name is
# listed: Qt's QML modules, its SVG plugins and the OCR's English data.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vevozozu)
set(CPACK_PACKAGE_VENDOR "The Vevozozu developers")
set(CPACK_PACKAGE_CONTACT "The Vevozozu developers <packages@vevozozu.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read text aloud with neural speech synthesis")
# One string (a list would be joined with semicolons); CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vevozozu lives in the tray and reads text aloud with a neural voice that runs on
this computer: the selection of another program, the clipboard, a screen region through OCR, web articles
and drafts of its own. Text and speech never leave the machine.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtqml-workerscript, qml6-module-qtqml-models, libqt6svg6, tesseract-ocr-eng")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, at-spi2-core")
set(CPACK_STRIP_FILES ON)
if(VZ_INSTALL_SYSTEM_BROWSER_HOSTS)
  set(VZ_HOST_MANIFEST_NAME com.vevozozu.readerbridge.json)
  set(VZ_CHROME_HOST_MANIFEST ${CMAKE_INSTALL_PREFIX}/share/vevozozu/browser-hosts/chrome/${VZ_HOST_MANIFEST_NAME})
  foreach(script postinst postrm)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${CMAKE_BINARY_DIR}/debian/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/postrm)
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
