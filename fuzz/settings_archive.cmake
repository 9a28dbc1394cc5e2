add_fuzz_target(settings_archive ${CMAKE_CURRENT_SOURCE_DIR}/settings_archive_fuzz.cpp)
