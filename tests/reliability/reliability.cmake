# The reliability tests run the real programs as users do: zelvatrin-cli, and the window
# program's own main, which a small driver linked beside it selects, converts and closes.
add_executable(zelvatrin-windowdriver ${PROJECT_SOURCE_DIR}/src/ui/main.cpp ${CMAKE_CURRENT_LIST_DIR}/windowdriver.cpp)
target_link_libraries(zelvatrin-windowdriver PRIVATE zelvatrinlib)
target_compile_options(zelvatrin-windowdriver PRIVATE -Wall -Wextra)
if(ZV_SANITIZE MATCHES "thread")
    target_sources(zelvatrin-windowdriver PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../sanitizers/threadsanitizerhooks.cpp)
endif()

add_executable(zelvatrin-lockholder ${CMAKE_CURRENT_LIST_DIR}/lockholder.cpp)
target_link_libraries(zelvatrin-lockholder PRIVATE Qt5::Core)
target_compile_options(zelvatrin-lockholder PRIVATE -Wall -Wextra)

# What the system cannot be made to do on demand (no unnamed temporary files, a kill at a given
# step, a file caught half written), preloaded into the programs under test; built without
# sanitizers, which a preloaded library must not need. Windows preloads no libraries: there the
# shim's tests are left out.
if(WIN32)
    set(ZELVATRIN_SAVESHIM "")
else()
    add_library(zelvatrin-saveshim MODULE ${CMAKE_CURRENT_LIST_DIR}/saveshim.cpp)
    target_link_libraries(zelvatrin-saveshim PRIVATE ${CMAKE_DL_LIBS})
    target_compile_options(zelvatrin-saveshim PRIVATE -Wall -Wextra -fno-sanitize=all)
    target_link_options(zelvatrin-saveshim PRIVATE -fno-sanitize=all)
    set(ZELVATRIN_SAVESHIM "$<TARGET_FILE:zelvatrin-saveshim>")
endif()

file(GLOB ZELVATRIN_RELIABILITY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tst_*.cpp)
foreach(test_source ${ZELVATRIN_RELIABILITY_TESTS})
    get_filename_component(test_name ${test_source} NAME_WE)
    if(NOT TARGET ${test_name}) # left out on this system
        continue()
    endif()
    target_compile_definitions(${test_name} PRIVATE ZV_CLI="$<TARGET_FILE:zelvatrin-cli>"
                                                    ZV_WINDOWDRIVER="$<TARGET_FILE:zelvatrin-windowdriver>"
                                                    ZV_LOCKHOLDER="$<TARGET_FILE:zelvatrin-lockholder>"
                                                    ZV_SAVESHIM="${ZELVATRIN_SAVESHIM}")
    add_dependencies(${test_name} zelvatrin-cli zelvatrin-windowdriver zelvatrin-lockholder)
    if(TARGET zelvatrin-saveshim)
        add_dependencies(${test_name} zelvatrin-saveshim)
    endif()
endforeach()
