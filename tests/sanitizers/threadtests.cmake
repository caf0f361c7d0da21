# The tests that run the conversion worker beside the GUI thread. `make test-tsan` runs them
# (ctest -L threads) in a ThreadSanitizer build.
set(ZELVATRIN_THREAD_TESTS
    tst_closeduringconversion
    tst_conversionjob
    tst_filefaults
    tst_marvolund
    tst_progress
    tst_settingsduringconversion
    tst_twoinstances
    tst_windowconversion
)

foreach(test_name ${ZELVATRIN_THREAD_TESTS})
    set_tests_properties(${test_name} PROPERTIES LABELS threads)
    if(ZV_SANITIZE MATCHES "thread")
        target_sources(${test_name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/threadsanitizerhooks.cpp)
    endif()
endforeach()
