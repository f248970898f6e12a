tintdeck_test(tintdeck_eight_bit_test ${CMAKE_CURRENT_LIST_DIR}/eight_bit_test.cpp)
target_link_libraries(tintdeck_eight_bit_test PRIVATE tintdeck_eight_bit)

# The recorder's 8-bit values against POV-Ray's own renders (Debian's povray,
# installed by the project's tools/install-deps.sh).
tintdeck_test(test_rendered_oracle ${CMAKE_CURRENT_LIST_DIR}/rendered_oracle_test.cpp)
add_dependencies(test_rendered_oracle tintdeck-record)
target_link_libraries(test_rendered_oracle PRIVATE tintdeck_eight_bit PNG::PNG)
target_compile_definitions(test_rendered_oracle PRIVATE
  TINTDECK_RECORD_BINARY="$<TARGET_FILE:tintdeck-record>")
