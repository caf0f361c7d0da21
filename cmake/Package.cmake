# `make package`: a Debian package of the install layout. Its dependencies are not listed by
# hand: dpkg-shlibdeps reads them off the programs, so they follow the Qt we link.
set(CPACK_PACKAGE_NAME zelvatrin)
set(CPACK_PACKAGE_VENDOR "The Zelvatrin developers")
set(CPACK_PACKAGE_CONTACT "The Zelvatrin developers <packaging@zelvatrin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Convert MakerBot Desktop G-code for dual-nozzle RepRap and Marlin printers")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvatrin reads G-code that MakerBot Desktop wrote for a Replicator 2 or 2X, reports\n\
the filament, layer height, print time and temperatures it found, and converts it into\n\
RepRap/Marlin G-code framed by the start and end code of a printer profile.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The windows ask for Arial; Liberation Sans has its metrics, so the texts fit as drawn.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
endif()

include(CPack)
