add_fuzz_target(bitmap ${CMAKE_CURRENT_SOURCE_DIR}/bitmap_fuzz.cpp)
