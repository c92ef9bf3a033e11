# quorvia_library(NAME DIRS dir... [LIBS lib...])
# Every .cpp/.c below the folders is compiled into NAME; the folders are
# its public include folders, so headers are included by their own name.
# A library that has no sources yet is an interface library.
function(quorvia_library name)
    cmake_parse_arguments(Q "" "" "DIRS;LIBS" ${ARGN})
    set(sources "")
    set(includes "")
    foreach(dir ${Q_DIRS})
        file(MAKE_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
        list(APPEND sources ${found})
        list(APPEND includes ${CMAKE_SOURCE_DIR}/${dir})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${includes})
        target_link_libraries(${name} PUBLIC ${Q_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${includes})
        target_link_libraries(${name} INTERFACE ${Q_LIBS})
    endif()
endfunction()

# Each folder tests/<library> holds the GoogleTest sources of that library.
# Tests run with the headless SDL drivers and a registry file of their own
# (set by the shared test entry, tests/support/TestMain.cpp).
function(quorvia_add_test_dirs)
    file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
    foreach(dir ${dirs})
        if(NOT IS_DIRECTORY ${dir})
            continue()
        endif()
        get_filename_component(lib ${dir} NAME)
        file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
        if(NOT sources OR NOT TARGET ${lib})
            continue()
        endif()
        set(exe ${lib}_tests)
        add_executable(${exe} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
        target_include_directories(${exe} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/tests/support)
        target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock Threads::Threads)
        target_compile_definitions(${exe} PRIVATE
            QUORVIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            QUORVIA_BINARY_DIR="${CMAKE_BINARY_DIR}"
            QUORVIA_GAME_DIR="${QUORVIA_GAME_DIR}"
            QUORVIA_TEST_DIR="${CMAKE_BINARY_DIR}/tests/${lib}")
        set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${lib})
        gtest_discover_tests(${exe}
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${lib}
            DISCOVERY_TIMEOUT 120)
    endforeach()
endfunction()
