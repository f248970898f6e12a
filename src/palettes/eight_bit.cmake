# The one 8-bit rule, a leaf that every layer may link: the machine's colour
# text, the grid's levels as rendered and the palette files.
add_library(tintdeck_eight_bit STATIC ${CMAKE_CURRENT_LIST_DIR}/eight_bit.cpp)
target_include_directories(tintdeck_eight_bit PUBLIC ${PROJECT_SOURCE_DIR}/src)
# Each step rounded on its own as the rule says: a processor with fused
# multiply-add (arm64) would otherwise round 1.055 x root - 0.055 once.
target_compile_options(tintdeck_eight_bit PRIVATE -ffp-contract=off)
