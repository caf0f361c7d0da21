# The tests that run a conversion, and so its block threads, most of them on the
# worker beside the GUI thread, and those that draw a preview on threads. `make test-tsan` runs
# them (ctest -L threads) in a ThreadSanitizer build.
set(ZELVATRIN_THREAD_TESTS
    tst_firstpass
    tst_bodytranslation
    tst_cli
    tst_closeduringconversion
    tst_conversionjob
    tst_timedconversion
    tst_fanandacceleration
    tst_filefaults
    tst_hostileinput
    tst_marvolund
    tst_frontbehindoutput
    tst_outputframe
    tst_previewrenderer
    tst_previewwindow
    tst_printchecks
    tst_progress
    tst_settingsduringconversion
    tst_twoinstances
    tst_windowconversion
    tst_worklock
)

foreach(test_name ${ZELVATRIN_THREAD_TESTS})
    if(NOT TARGET ${test_name}) # left out on this system
        continue()
    endif()
    set_tests_properties(${test_name} PROPERTIES LABELS threads)
    if(ZV_SANITIZE MATCHES "thread")
        target_sources(${test_name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/threadsanitizerhooks.cpp)
    endif()
endforeach()
