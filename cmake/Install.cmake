# Install layout: the programs and, on Linux, the menu entry, its icon and the software-centre
# metadata.
include(GNUInstallDirs)

set(ZELVATRIN_APP_ID org.zelvatrin.Zelvatrin)
set(ZELVATRIN_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

if(WIN32)
    set(CMAKE_INSTALL_BINDIR .)
endif()
install(TARGETS zelvatrin zelvatrin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Windows: one folder that holds both programs, a README and the licence, as the zip and the
# installer take it. Qt is linked in statically, with the C++ runtime, so no DLL goes beside them.
if(WIN32)
    set(ZELVATRIN_WINDOWS_DIR ${ZELVATRIN_PACKAGING_DIR}/windows)
    configure_file(${ZELVATRIN_WINDOWS_DIR}/README.txt ${CMAKE_BINARY_DIR}/README.txt
                   @ONLY NEWLINE_STYLE WIN32)
    # Zelvatrin's terms, then those of the Qt linked in, from Qt's own source.
    get_filename_component(ZELVATRIN_QT_PREFIX "${Qt5_DIR}/../../.." ABSOLUTE)
    file(READ ${ZELVATRIN_WINDOWS_DIR}/LICENSE.txt ZELVATRIN_LICENSE)
    file(GLOB ZELVATRIN_QT_LICENSES "${ZELVATRIN_QT_PREFIX}/licenses/LICENSE.*")
    if(NOT ZELVATRIN_QT_LICENSES)
        message(FATAL_ERROR "Qt's licence texts are missing from ${ZELVATRIN_QT_PREFIX}/licenses")
    endif()
    foreach(license ${ZELVATRIN_QT_LICENSES})
        get_filename_component(license_name ${license} NAME)
        file(READ ${license} license_text)
        string(APPEND ZELVATRIN_LICENSE "\n\n==== Qt: ${license_name} ====\n\n${license_text}")
    endforeach()
    string(REPLACE "\r\n" "\n" ZELVATRIN_LICENSE "${ZELVATRIN_LICENSE}")
    string(REPLACE "\n" "\r\n" ZELVATRIN_LICENSE "${ZELVATRIN_LICENSE}")
    file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${ZELVATRIN_LICENSE}")
    install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
    return()
endif()

install(FILES ${ZELVATRIN_PACKAGING_DIR}/${ZELVATRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELVATRIN_PACKAGING_DIR}/${ZELVATRIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZELVATRIN_PACKAGING_DIR}/zelvatrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Installs into a scratch root and validates what a desktop and a software centre would read.
add_test(NAME packaging_metadata
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/validate-metadata.sh
                 ${CMAKE_BINARY_DIR} ${ZELVATRIN_APP_ID} ${PROJECT_VERSION})
set_tests_properties(packaging_metadata PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
