# The program, build/bin/cpelto: the framework, the game and the platform library, never the
# engine, which it loads from beside itself at run time. Building it lays out the engine library
# and the start-up data beside it.
add_executable(cpelto ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(cpelto PRIVATE cpelto_game)
set_target_properties(cpelto PROPERTIES BUILD_RPATH "$ORIGIN")
add_dependencies(cpelto ZeKorb CPeltoData)

# What playing needs and nothing more, built by scripts/play and before the whole-game tests: the
# program, which brings along all it loads at run time (the engine library and its data, the
# game's data and archives), and no tests or benchmarks. Anything the game comes to load without
# the program depending on it joins here.
add_custom_target(play)
add_dependencies(play cpelto)
