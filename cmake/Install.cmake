# cmake --install <build dir> --prefix P lays the game out under P:
#   P/lib/quorvia/       the program with game.dat and the licence texts beside it
#   P/bin/quorvia        the launcher (see dist/quorvia-launcher.sh)
#   P/share/applications/quorvia.desktop, P/share/icons/hicolor/<size>/apps/quorvia.png
# The data set is built (or found up to date) first, since the program needs it.
set(QUORVIA_INSTALL_GAME_DIR lib/quorvia)

install(CODE "
    execute_process(COMMAND \"${CMAKE_SOURCE_DIR}/tools/build-data.sh\" \"${CMAKE_BINARY_DIR}\"
        RESULT_VARIABLE data_result)
    if(NOT data_result EQUAL 0)
        message(FATAL_ERROR \"the data set did not build (tools/build-data.sh ${CMAKE_BINARY_DIR})\")
    endif()
")
install(TARGETS quorvia RUNTIME DESTINATION ${QUORVIA_INSTALL_GAME_DIR})
install(FILES ${QUORVIA_GAME_DIR}/game.dat DESTINATION ${QUORVIA_INSTALL_GAME_DIR})
install(DIRECTORY ${QUORVIA_GAME_DIR}/licences DESTINATION ${QUORVIA_INSTALL_GAME_DIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/dist/quorvia-launcher.sh DESTINATION bin RENAME quorvia)
install(FILES ${CMAKE_SOURCE_DIR}/dist/quorvia.desktop DESTINATION share/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)
