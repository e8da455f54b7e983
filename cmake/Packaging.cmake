# Install rules and the Debian package (tools/package runs cpack).
# The product is tillora and tillora-cli; the sandbox, the gallery and the
# tools are for developers and stay out.
include(GNUInstallDirs)

install(TARGETS tillora tillora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's read-only files; an installed program copies the voice files
# into the user's data folder (util/app_path_linux.cpp). tools/package makes
# them with tools/make-voice-files.
set(TILLORA_VOICE_DIR ${PROJECT_BINARY_DIR}/package/sound CACHE PATH
    "Voice files (WAV) the package ships")
install(DIRECTORY ${TILLORA_VOICE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tillora/sound
        FILES_MATCHING PATTERN "*.wav")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tillora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tillora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Installed switched off; "tillora-cli autostart on" overrides it per user.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tillora-autostart.desktop
        DESTINATION /etc/xdg/autostart RENAME tillora.desktop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tillora)
set(CPACK_PACKAGE_VENDOR "Tillora")
set(CPACK_PACKAGE_CONTACT "Tillora developers <dev@tillora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cash desk payment assistant (WeChat Pay, Alipay)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tillora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not name: the X11 platform plugin, CJK fonts for the
# windows and receipts, the OCR data, the printing client and Qt's Chinese
# texts for standard dialogs (the sound server's client library comes with the
# sound player).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk, tesseract-ocr-eng, cups-client, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, cups")
include(CPack)
