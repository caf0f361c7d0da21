# Install layout: the programs, the menu entry, its icon and the software-centre metadata.
include(GNUInstallDirs)

set(ZELVATRIN_APP_ID org.zelvatrin.Zelvatrin)
set(ZELVATRIN_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(TARGETS zelvatrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zelvatrin-cli)
    install(TARGETS zelvatrin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${ZELVATRIN_PACKAGING_DIR}/${ZELVATRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELVATRIN_PACKAGING_DIR}/${ZELVATRIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZELVATRIN_PACKAGING_DIR}/zelvatrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Windows has no system Qt: windeployqt copies the Qt DLLs, the platform plugin and the
# styles next to the installed program. Both programs share one folder and the same Qt
# libraries, so deploying for the window covers the command-line tool as well.
if(WIN32)
    get_target_property(ZELVATRIN_QMAKE Qt5::qmake IMPORTED_LOCATION)
    get_filename_component(ZELVATRIN_QT_BIN_DIR "${ZELVATRIN_QMAKE}" DIRECTORY)
    find_program(ZELVATRIN_WINDEPLOYQT windeployqt HINTS "${ZELVATRIN_QT_BIN_DIR}")
    if(NOT ZELVATRIN_WINDEPLOYQT)
        message(FATAL_ERROR "windeployqt not found next to ${ZELVATRIN_QMAKE}")
    endif()
    install(CODE "
        execute_process(
            COMMAND \"${ZELVATRIN_WINDEPLOYQT}\" --no-translations
                    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zelvatrin.exe\"
            RESULT_VARIABLE windeployqt_result)
        if(NOT windeployqt_result EQUAL 0)
            message(FATAL_ERROR \"windeployqt failed: \${windeployqt_result}\")
        endif()")
endif()

# Installs into a scratch root and validates what a desktop and a software centre would read.
add_test(NAME packaging_metadata
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/validate-metadata.sh
                 ${CMAKE_BINARY_DIR} ${ZELVATRIN_APP_ID} ${PROJECT_VERSION})
set_tests_properties(packaging_metadata PROPERTIES SKIP_RETURN_CODE 77)
